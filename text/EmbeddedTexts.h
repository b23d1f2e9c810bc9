#pragma once
// The language files of data/lang, built into the program (the build writes their table): one entry
// per file, named by the file's name without ".lang".

#include <cstddef>

struct EmbeddedText {
    const char* language;
    const char* data;
    std::size_t size;
};

extern const EmbeddedText embeddedtexts[];
extern const std::size_t embeddedtextcount;
