#pragma once
// Which files a style file is read from: a regular file of at most 16 MiB. Far beyond what any style file
// holds, the bound keeps a mistaken path (a disk image, a device, a FIFO that would block forever) from
// being read at all.

#include <cstdint>
#include <string>

#include "vocabulary/StyleVocabulary.h"

// True, with the file's length in `bytes`, when `path` names a regular file of at most
// maxstylefilebytes; else false with the reason in `why` ("cannot find style file", "not a regular file
// (a FIFO)", "too large to be a style file: … bytes, a style file may have 16 MiB at most"). The report and the
// catalogue both read through this one check.
bool acceptablestylefile(const std::string& path, int64_t& bytes, std::string& why);
