#pragma once
// The walker of Walker.h that also makes the two callbacks per event every reader of ours makes (the
// delta time and the event) into a reader. It is compiled apart from the benchmark that passes the
// reader, so the compiler cannot see the reader's type there and every callback is a real virtual call,
// as it is inside our readers.

#include <cstddef>
#include <cstdint>

class MidiFile;

void walkcalling(const uint8_t* p, size_t n, MidiFile& reader, uint64_t& events);
