/*
 * Keeps the set of keys held down and, on each press, folds it into a 12-bit mask of pitch classes
 * that must equal the mask of a chord type on some root. Releasing a key changes the held set but
 * not the chord, so the next press is matched against the keys really down.
 */
#include "arranger/ChordRecognizer.h"

#include "vocabulary/StyleVocabulary.h"

namespace {

constexpr int octave = 12;

unsigned chordset(int root, int type) {
    const ChordTones& tones = chordtones(type);
    unsigned set = 0;
    for (int d = 0; d < tones.count; ++d) set |= 1u << ((root + tones.semitones[static_cast<size_t>(d)]) % octave);
    return set;
}

}  // namespace

// Roots are tried upwards from `lowest` and wrap at 12, so with E lowest (4) the order is 4 to 11,
// then 0 to 3. `lowest` must not be negative; update() returns before this call when no key is
// held.
std::optional<Chord> ChordRecognizer::recognise(unsigned pitchclasses, int lowest) {
    for (int step = 0; step < octave; ++step) {
        const int root = (lowest + step) % octave;
        for (int type = 0; type < stylechordtypes; ++type)
            if (chordset(root, type) == pitchclasses) return Chord{root, type, -1};
    }
    return std::nullopt;
}

bool ChordRecognizer::press(int key) {
    if (key < 0 || key >= static_cast<int>(held_.size())) return false;
    held_[static_cast<size_t>(key)] = true;
    return update();
}

bool ChordRecognizer::release(int key) {
    if (key < 0 || key >= static_cast<int>(held_.size())) return false;
    held_[static_cast<size_t>(key)] = false;
    // Letting the keys go keeps the chord playing, as the accompaniment goes on without the hand.
    return false;
}

void ChordRecognizer::clear() {
    held_ = {};
    chord_.reset();
}

bool ChordRecognizer::update() {
    unsigned set = 0;
    int lowest = -1;
    for (size_t k = 0; k < held_.size(); ++k) {
        if (!held_[k]) continue;
        if (lowest < 0) lowest = static_cast<int>(k);
        set |= 1u << (k % octave);
    }
    if (lowest < 0) return false;
    const std::optional<Chord> found = recognise(set, lowest % octave);
    if (!found || found == chord_) return false;
    chord_ = found;
    return true;
}
