#pragma once
// The bytes of a style file that holds four empty styles, in the fixed layout every file this
// system writes has: a 32-byte file head, the name directory at 32 (four 10-byte names), the size
// directory at 72 (four 6-byte entries) and the four 1168-byte style headers from 96. New style
// files are made this way from the initialisation style, and the initialisation style itself can
// be made this way from chosen header values.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "style/StyleHeader.h"
#include "vocabulary/StyleVocabulary.h"

// Bytes of the file head that precede the directory fields.
constexpr int filemagicsize = 16;
constexpr int filedirectorysize = 32;
// Where the fixed layout puts the name and size directories.
constexpr int namedirectoryoffset = 32;
constexpr int namedirectorysize = 40;
constexpr int sizedirectoryoffset = 72;
constexpr int sizedirectorysize = 24;
// The first address of the size directory; the following ones step in 16-byte units.
constexpr uint32_t firststyleaddress = 32;

// "UserStyle1" for slot 0 up to "UserStyle4" for slot 3.
std::string userstylename(int slot);

// The size directory's address of each slot for the given style sizes.
std::array<uint32_t, styleslots> styleaddresses(const std::array<uint32_t, styleslots>& sizes);

// Four empty styles. Bytes 0 to 15 of the file head are taken from `magic` (kind and the bytes
// this system does not interpret); the directory fields describe the fixed layout. Each style
// keeps bytes 10 to 333 of its header (tempo, meter, switches, track settings, variant keys and
// lengths, chord map), is named userstylename(slot), and holds no patterns and no data.
std::vector<uint8_t> emptystylefile(const std::array<uint8_t, filemagicsize>& magic,
                                    const std::array<StyleHeader, styleslots>& headers);
// The same with the head "KORG9" (byte 6 = 4) and one set of header values for all four styles.
std::vector<uint8_t> emptystylefile(const StyleHeader& defaults);
