#pragma once
// Whole small files in and out through the file-operation seam: the variant files' bytes kept for
// comparison and for putting them back, and the replacement lists.

#include <cstddef>
#include <cstdint>
#include <string>

// The file's bytes; false (errno says why) when it cannot be opened or read completely, or (EFBIG)
// when it holds more than `limit` bytes.
bool readwholefile(const std::string& path, std::string& bytes, std::size_t limit = SIZE_MAX);
// Replaces the file by `bytes` (base/ReplacementFile.h); false when it could not be written or put
// in place, and the file then keeps what it held.
bool replacewholefile(const std::string& path, const std::string& bytes);
