#pragma once
// The 1168-byte header that opens every style, field by field in the form the file stores them
// (tempo as beats per minute minus 30, wrap values minus 1, the retrigger and tension bytes
// whole). Bytes the system does not interpret are kept so a rewrite leaves them unchanged.

#include <array>
#include <cstdint>
#include <string>

#include "vocabulary/StyleVocabulary.h"

class StyleCursor;

struct StyleHeader {
    // Field offsets inside the header.
    static constexpr int nameoffset = 0;
    static constexpr int namelength = stylenamelength;
    static constexpr int tempooffset = 11;
    static constexpr int meteroffset = 12;
    static constexpr int retriggeroffset = 13;
    static constexpr int wrapoffset = 14;
    static constexpr int tensionoffset = 18;
    static constexpr int trackoffset = 38;
    static constexpr int variantoffset = 62;
    static constexpr int chordmapoffset = 134;
    static constexpr int patterntableoffset = 334;
    static constexpr int offsettableoffset = 534;
    // The tempo byte stores beats per minute minus this.
    static constexpr int tempobias = 30;
    // Wrap settings: one byte each for the four tracks from Bass on.
    static constexpr int wraptracks = 4;

    std::array<uint8_t, namelength> stylename{};
    uint8_t unused10 = 0;
    uint8_t tempo = 120 - tempobias;
    uint8_t meter = defaultmetercode;
    uint8_t retrigger = 0;                   // bit t: track t (2..5)
    std::array<uint8_t, wraptracks> wrap{};  // tracks 2..5, wrap value minus 1
    uint8_t tension = 0;                     // bit t: track t (3..5)
    std::array<uint8_t, 19> unused19{};      // bytes 19 to 37
    std::array<uint8_t, styletracks> trackprogram{};
    std::array<uint8_t, styletracks> trackbank{};
    std::array<uint8_t, styletracks> trackvolume{};
    std::array<uint8_t, styletracks> trackpan{};
    std::array<uint8_t, stylevariants> variantkey{};
    std::array<uint8_t, stylevariants> variantmeasures{};
    std::array<std::array<uint8_t, stylechordtypes>, stylevariations> chordmap{};
    std::array<uint8_t, stylepatterns> patternmeter{};
    std::array<uint8_t, stylepatterns> patternmeasures{};
    std::array<uint16_t, styleoffsetentries> offsettable{};

    // The header of a style without data: no patterns (meter 4/4, no measures) and every offset
    // at the end of the header.
    static StyleHeader empty();

    // Reads the 1168 bytes at the cursor; false when they are not all there.
    bool decode(StyleCursor& cursor);
    // Lays the header out in file form.
    std::array<uint8_t, styleheadersize> encode() const;

    // The name up to the first zero byte, trailing spaces included.
    std::string name() const;
    int tempobpm() const { return tempo + tempobias; }
    bool retriggeron(int track) const;
    bool tensionon(int track) const;
    // 1..12 for tracks 2..5, 0 for tracks without a wrap setting.
    int wrapvalue(int track) const;
};
