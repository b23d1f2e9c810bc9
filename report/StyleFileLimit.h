#pragma once
// Which files a style file is read from: a regular file of at most 16 MiB. Far beyond what any style file
// holds, the bound keeps a mistaken path (a disk image, a device, a FIFO that would block forever) from
// being read at all.

#include <cstdint>
#include <string>

constexpr int64_t maxstylefilebytes = 16 * 1024 * 1024;

// True, with the file's length in `bytes`, when `path` names a regular file of at most
// maxstylefilebytes; else false with the reason in `why` ("cannot find style file", "not a regular file
// (a FIFO)", "file is larger than 16 MiB, too large for a style file").
bool acceptablestylefile(const std::string& path, int64_t& bytes, std::string& why);
