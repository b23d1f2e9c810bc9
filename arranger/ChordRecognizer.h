#pragma once
// Tells the chord held in the lower keys of a MIDI keyboard: the set of pitch classes of the keys held
// is matched exactly against the 20 chord types on every root, in any inversion. When a set fits
// several chords (C6 and Am7 hold the same four notes, a diminished or augmented chord fits on each of
// its tones), the one rooted on the lowest key held wins, else the first in chord type order from the
// lowest key upwards. A set that is no chord (a single key, two keys, a cluster) keeps the chord before.

#include <array>
#include <optional>

#include "arranger/Chord.h"

class ChordRecognizer {
public:
    // A key pressed or released; true when the recognised chord changed.
    bool press(int key);
    bool release(int key);
    // The chord recognised last (none before the first).
    const std::optional<Chord>& chord() const { return chord_; }
    // Every key up, the chord forgotten.
    void clear();

    // The chord of a set of pitch classes (bit p for pitch class p) with `lowest` the lowest key's pitch
    // class; nullopt when the set is no chord.
    static std::optional<Chord> recognise(unsigned pitchclasses, int lowest);

private:
    bool update();

    std::array<bool, 128> held_{};
    std::optional<Chord> chord_;
};
