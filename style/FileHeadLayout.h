#pragma once
// Where the file head of a style file places its name and size directories, as the reader and the writer
// both judge it: one rule, so that a file one of them takes the other takes as well.

#include <cstdint>

// True when the directories the head gives can each hold the four entries, lie behind the head, apart
// from each other and before the styles: the writer writes the entries there, and anything else would
// have it overwrite other bytes (the reader would read sizes that are not there).
bool directoriesfit(uint32_t nameoffset, uint32_t namesize, uint32_t sizeoffset, uint32_t sizesize);
