#include "arranger/Chord.h"

#include <utility>

#include "vocabulary/StyleVocabulary.h"

namespace {

constexpr int pitchclasses = 12;

const std::array<ChordTones, stylechordtypes> tonetable = {{
    {{0, 4, 7, 0}, 3},   // Major
    {{0, 4, 7, 9}, 4},   // M6
    {{0, 4, 7, 11}, 4},  // M7
    {{0, 4, 6, 11}, 4},  // M7b5
    {{0, 5, 7, 0}, 3},   // sus4
    {{0, 2, 7, 0}, 3},   // sus2
    {{0, 5, 7, 11}, 4},  // M7sus4
    {{0, 3, 7, 0}, 3},   // minor
    {{0, 3, 7, 9}, 4},   // m6
    {{0, 3, 7, 10}, 4},  // m7
    {{0, 3, 6, 10}, 4},  // m7b5
    {{0, 3, 7, 11}, 4},  // mM7
    {{0, 4, 7, 10}, 4},  // 7th
    {{0, 4, 6, 10}, 4},  // 7b5
    {{0, 5, 7, 10}, 4},  // 7sus4
    {{0, 3, 6, 9}, 4},   // dim
    {{0, 3, 6, 11}, 4},  // dimM7
    {{0, 4, 8, 0}, 3},   // aug
    {{0, 4, 8, 10}, 4},  // aug7
    {{0, 4, 8, 11}, 4},  // augM7
}};

// What may follow the root, and the chord type it names; the first spelling of a type is the one
// chordsymbol() writes. The types' own names are accepted as well.
const std::pair<std::string_view, int> spellings[] = {
    {"", 0},       {"Major", 0}, {"6", 1},    {"M6", 1},    {"maj7", 2},   {"M7", 2},     {"\xCE\x94", 2},
    {"M7b5", 3},   {"sus4", 4},  {"sus", 4},  {"sus2", 5},  {"M7sus4", 6}, {"m", 7},      {"minor", 7},
    {"min", 7},    {"-", 7},     {"m6", 8},   {"m7", 9},    {"-7", 9},     {"m7b5", 10},  {"\xC3\xB8", 10},
    {"mM7", 11},   {"7", 12},    {"7th", 12}, {"7b5", 13},  {"7sus4", 14}, {"dim", 15},   {"o", 15},
    {"dimM7", 16}, {"aug", 17},  {"+", 17},   {"aug7", 18}, {"+7", 18},    {"augM7", 19},
};

const char* const sharpnames[pitchclasses] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// Length of the note name at the start of `text` (1 or 2), 0 when there is none.
size_t notenamelength(std::string_view text) {
    if (text.empty() || text[0] < 'A' || text[0] > 'G') return 0;
    return text.size() > 1 && (text[1] == '#' || text[1] == 'b') ? 2 : 1;
}

}  // namespace

const ChordTones& chordtones(int type) {
    return tonetable[static_cast<size_t>(type >= 0 && type < stylechordtypes ? type : 0)];
}

int chorddegree(const Chord& chord, int pitchclass) {
    const ChordTones& tones = chordtones(chord.type);
    const int interval = ((pitchclass - chord.root) % pitchclasses + pitchclasses) % pitchclasses;
    for (int d = 0; d < tones.count; ++d)
        if (tones.semitones[static_cast<size_t>(d)] == interval) return d;
    return -1;
}

int parsenotename(std::string_view name) {
    static constexpr int naturals[7] = {9, 11, 0, 2, 4, 5, 7};  // A to G
    const size_t length = notenamelength(name);
    if (length == 0 || length != name.size()) return -1;
    int pitch = naturals[name[0] - 'A'];
    // The roots of the chart: Cb, Fb, E# and B# are not among them.
    if (length == 2) {
        const bool sharp = name[1] == '#';
        if (sharp && (pitch == 4 || pitch == 11)) return -1;
        if (!sharp && (pitch == 0 || pitch == 5)) return -1;
        pitch += sharp ? 1 : -1;
    }
    return (pitch + pitchclasses) % pitchclasses;
}

bool parsechord(std::string_view symbol, Chord& chord) {
    std::string_view body = symbol;
    int bass = -1;
    if (const size_t slash = symbol.find('/'); slash != std::string_view::npos) {
        bass = parsenotename(symbol.substr(slash + 1));
        if (bass < 0) return false;
        body = symbol.substr(0, slash);
    }
    // A root of two characters first ("Bb"), then of one ("B" before "b5" is no spelling anyway).
    for (size_t length = notenamelength(body); length > 0; --length) {
        const int root = parsenotename(body.substr(0, length));
        if (root < 0) continue;
        const std::string_view rest = body.substr(length);
        for (const auto& [spelling, type] : spellings) {
            if (rest != spelling) continue;
            chord = Chord{root, type, bass};
            return true;
        }
    }
    return false;
}

std::string pitchclassname(int pitchclass) {
    return sharpnames[((pitchclass % pitchclasses) + pitchclasses) % pitchclasses];
}

std::string chordsymbol(const Chord& chord) {
    std::string text = pitchclassname(chord.root);
    for (const auto& [spelling, type] : spellings) {
        if (type != chord.type) continue;
        text += spelling;
        break;
    }
    if (chord.bass >= 0) {
        // Appended in steps: the optimiser warns falsely (-Wrestrict) on "/" + a short string.
        text += '/';
        text += pitchclassname(chord.bass);
    }
    return text;
}
