#pragma once
// File helpers of the style file writer: whole-file copies, backups, byte-range copies between open
// files, and the two little number writers of the size directory.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// Copies src to dst. False when a name is empty, both name the same file (also through different
// spellings or links), src cannot be read, or dst cannot be written. The copy is written beside dst
// and renamed over it when complete, so a failed copy leaves an existing dst as it was.
bool copyfile(const std::string& dst, const std::string& src);
// Fills the file scratch, which this run made for itself and nobody else reads, through write: in
// place and not synced, as nothing is lost when a crash takes it. False when it cannot be opened or
// written or write fails; scratch then holds nothing usable.
bool writescratch(const std::string& scratch, const std::function<bool(std::FILE*)>& write);
// Copies src over scratch, as writescratch() writes. Also false when src cannot be read.
bool copyscratch(const std::string& scratch, const std::string& src);
// path with its extension (from the last '.' of the file name) replaced by ".bak", or ".bak"
// appended when the file name has none; dots of directory names do not count.
std::string backupname(const std::string& path);
// copyfile(backupname(path), path).
bool makebackup(const std::string& path);
// Copies count bytes (-1: up to the end) of src from offset (negative: from its current position)
// to dst's position; stops early at the end of src and restores src's position. False when a write
// fails or src reports a read error. A count of 0 is true at once.
bool copybytes(std::FILE* dst, std::FILE* src, long offset, long count);
// 24-bit address of the size directory: bits 0-7, bits 16-23, bits 8-15.
bool put24(std::FILE* stream, uint32_t value);
// 16-bit little-endian.
bool put16(std::FILE* stream, uint32_t value);
