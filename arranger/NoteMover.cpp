/*
 * Works out the new key of one recorded note from the source chord, the played chord and the
 * track's rules, with no state kept between calls. movenote() picks the rule by the note's degree
 * in the source chord, and its results go through intorange().
 */
#include "arranger/NoteMover.h"

namespace {

constexpr int octave = 12;
constexpr int highestkey = 127;

int pitchclassof(int key) {
    return ((key % octave) + octave) % octave;
}

// The nearest key at or below `key` whose pitch class is a tone of `chord`.
int chordtoneatorbelow(int key, const Chord& chord) {
    for (int k = key; k > key - octave; --k)
        if (chorddegree(chord, pitchclassof(k)) >= 0) return k;
    return key;  // not reached: every chord has its root
}

int intorange(int key) {
    while (key < 0) key += octave;
    while (key > highestkey) key -= octave;
    return key;
}

}  // namespace

// With wrap 8, a move from C (0) to A (9) gives 9 - 12 = -3, while C to G stays 7.
int rootmove(int from, int to, int wrap) {
    const int t = pitchclassof(to - from);
    return t >= wrap ? t - octave : t;
}

int movenote(int key, const Chord& source, const Chord& played, const TrackMoving& moving) {
    constexpr int bass = 2;
    const int t = rootmove(source.root, played.root, moving.wrap);
    const int degree = chorddegree(source, pitchclassof(key));
    if (degree == 0 && moving.track == bass && played.bass >= 0)
        return intorange(key + rootmove(source.root, played.bass, moving.wrap));
    if (degree >= 0) {
        const ChordTones& from = chordtones(source.type);
        const ChordTones& to = chordtones(played.type);
        // For E (64) from C major to A minor: 64 - 4 - 3 = 57, plus the minor third 3, gives C
        // (60).
        const int place = key - from.semitones[static_cast<size_t>(degree)] + t;  // the moved root's key
        if (degree < to.count) return intorange(place + to.semitones[static_cast<size_t>(degree)]);
        return intorange(chordtoneatorbelow(place + from.semitones[static_cast<size_t>(degree)], played));
    }
    if (moving.track != bass && !moving.tension) return intorange(chordtoneatorbelow(key + t, played));
    return intorange(key + t);
}
