// Writes the initialisation style: four empty styles whose header values new style files start from.
// Usage: makeinit output.sty
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "style/EmptyStyleFile.h"
#include "style/StyleHeader.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

struct TrackSetup {
    uint8_t program;
    uint8_t bank;  // bank 2 holds the drum kits
    uint8_t volume;
    uint8_t pan;
};

constexpr uint8_t centre = 15;

// Drum, Perc, Bass, Acc1, Acc2, Acc3.
constexpr std::array<TrackSetup, styletracks> tracks = {{
    {0, 2, 100, centre},   // GM Kit
    {5, 2, 100, centre},   // Perc Kit
    {32, 0, 100, centre},  // Jazz Bass
    {0, 0, 100, centre},   // Piano
    {48, 0, 100, centre},  // strings
    {27, 0, 100, centre},  // clean guitar
}};

// Chord variation per chord type ("Major" .. "augM7") in a variation with six chord variations:
// CV1 major, CV2 minor, CV3 dominant sevenths, CV4 minor sevenths, CV5 major sevenths, CV6 suspended.
constexpr std::array<uint8_t, stylechordtypes> mainmap = {0, 0, 4, 4, 5, 5, 5, 1, 1, 3, 3, 3, 2, 2, 2, 1, 1, 0, 2, 4};
// With two chord variations: minor-like chords on CV2, the rest on CV1.
constexpr std::array<uint8_t, stylechordtypes> shortmap = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0};

StyleHeader defaults() {
    StyleHeader header = StyleHeader::empty();
    header.tempo = 120 - StyleHeader::tempobias;
    header.meter = metercode(4, 4);
    header.retrigger = 0;
    header.wrap.fill(8 - 1);
    header.tension = 0;
    for (int t = 0; t < styletracks; ++t) {
        header.trackprogram[t] = tracks[t].program;
        header.trackbank[t] = tracks[t].bank;
        header.trackvolume[t] = tracks[t].volume;
        header.trackpan[t] = tracks[t].pan;
    }
    header.variantkey.fill(0);  // C major
    for (int v = 0; v < stylevariations; ++v) header.chordmap[v] = v < mainvariations ? mainmap : shortmap;
    return header;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeinit output.sty\n");
        return 2;
    }
    const std::vector<uint8_t> bytes = emptystylefile(defaults());

    // Written whole or not at all: a half-written resource file would break every new style file.
    const std::string path = argv[1];
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        std::perror(temporary.c_str());
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::perror(path.c_str());
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
