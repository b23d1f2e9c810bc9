#pragma once
// A chord as the arranger plays it: a root, one of the 20 chord types of the chord map and an optional
// bass note, with the chord tones of each type and the chord symbols a chart writes them in.

#include <array>
#include <string>
#include <string_view>

struct Chord {
    int root = 0;   // pitch class, 0 = C to 11 = B
    int type = 0;   // chord type, 0 = Major to 19 = augM7
    int bass = -1;  // pitch class of a bass note given after "/", -1 for none

    bool operator==(const Chord&) const = default;
};

// The tones of a chord type in semitones from the root, by degree: root, third (a sus2 or sus4 tone
// counts as the third), fifth and, for four-note types, the seventh or sixth.
struct ChordTones {
    std::array<int, 4> semitones{};
    int count = 0;
};
const ChordTones& chordtones(int type);

// The degree (0 root, 1 third, 2 fifth, 3 seventh or sixth) of a pitch class in `chord`, -1 when it is
// no chord tone.
int chorddegree(const Chord& chord, int pitchclass);

// A whole chord symbol ("C", "F#m7", "Bbmaj7/D"); false for anything else.
bool parsechord(std::string_view symbol, Chord& chord);
// A root or bass note name ("C", "C#", "Db" ... "B"); -1 for anything else.
int parsenotename(std::string_view name);
// The symbol in the chart's own spelling: the root, the type's shortest spelling, "/" and the bass.
std::string chordsymbol(const Chord& chord);
// "C" to "B" with sharps.
std::string pitchclassname(int pitchclass);
