#include "style/FileHeadLayout.h"

#include "style/StyleHeader.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

// Magic, kind and the four directory fields.
constexpr uint64_t headbytes = 32;
constexpr uint64_t nameentrysize = StyleHeader::namelength;
// Address, the byte 4, the 16-bit size.
constexpr uint64_t sizeentrysize = 6;
// Offsets are read into signed positions of the C library.
constexpr uint64_t maxoffset = 0x7FFFFFFF;

}  // namespace

bool directoriesfit(uint32_t nameoffset, uint32_t namesize, uint32_t sizeoffset, uint32_t sizesize) {
    const uint64_t names = uint64_t(styleslots) * nameentrysize;
    const uint64_t sizes = uint64_t(styleslots) * sizeentrysize;
    const uint64_t datastart = uint64_t(sizeoffset) + sizesize;
    if (namesize == 0 || namesize % nameentrysize != 0) return false;
    if (namesize < names || sizesize < sizes || nameoffset < headbytes || sizeoffset < headbytes) return false;
    if (sizeoffset > maxoffset) return false;
    const bool apart = uint64_t(nameoffset) + names <= sizeoffset || uint64_t(sizeoffset) + sizes <= nameoffset;
    return apart && uint64_t(nameoffset) + names <= datastart;
}
