#pragma once
// One style slot as the arranger plays it, read straight from the style file: every variant decoded in
// memory by the conversion's own decoding (programs translated for the chosen keyboard), its notes
// paired into whole notes, its measure grid, and the header's chord map, key, wrap, tension, retrigger
// and track sounds. Times are ticks of a variant file (192 per quarter note) from the variant's start.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "arranger/Chord.h"
#include "base/MessageList.h"
#include "midi/TrackMessage.h"
#include "player/VariantSequence.h"
#include "style/StyleHeader.h"
#include "vocabulary/StyleVocabulary.h"

struct LoopNote {
    uint32_t start = 0;
    uint32_t end = 0;  // a note the variant never stops ends with the variant
    uint8_t key = 0;
    uint8_t velocity = 0;
};

struct LoopTrack {
    std::vector<LoopNote> notes;         // by start, in decode order among equal starts
    std::vector<TrackMessage> controls;  // every message but the notes, in time order
};

struct LoopVariant {
    std::vector<GridMeasure> grid;  // unit = tick; microsecond unused
    uint32_t length = 0;            // ticks; 0 for a variant without measures
    int key = 0;                    // variantkey
    std::array<LoopTrack, styletracks> tracks;
};

class ArrangerStyle {
public:
    // Reads slot `slot` (0 to 3) of the style file with the programs of `keyboard` ("i3" when empty);
    // false with a message when the file cannot be read, the slot is empty or a track is not valid.
    bool load(const std::string& path, int slot, const std::string& keyboard, MessageList& messages);

    const std::string& name() const { return name_; }
    int tempo() const { return header_.tempobpm(); }
    int meter() const { return header_.meter; }
    bool retrigger(int track) const { return header_.retriggeron(track); }
    int wrap(int track) const { return header_.wrapvalue(track); }
    bool tension(int track) const { return header_.tensionon(track); }

    const LoopVariant& variant(int variation, int chordvariation) const;
    // The chord variation that plays `chordtype` in `variation`: the chord map's entry, CV1 for an
    // entry outside the variation's chord variations.
    int chordvariation(int variation, int chordtype) const;
    // The chord a variant was written for: the tonic of its key, and the first chord type the chord map
    // gives to it (Major, or minor in a minor key, when it gets none).
    Chord sourcechord(int variation, int chordvariation) const;
    // The variant whose measures a variation's bars follow: CV1, or its first chord variation with
    // measures; -1 when the variation has none.
    int referencechordvariation(int variation) const;
    // The variant played for a chord variation: itself, or the variation's reference when it has no measures.
    int playedchordvariation(int variation, int chordvariation) const;
    // The ticks of one measure in the style's own meter.
    uint32_t metermeasureticks() const;

    // Messages that set up the sound before the first note: the keyboard's set-up messages, then for
    // each track its pan (unless the program's own), volume, bank select and program.
    const std::vector<std::vector<uint8_t>>& setup() const { return setup_; }
    // The bank select and program messages of one track's own sound.
    const std::vector<std::vector<uint8_t>>& trackprogram(int track) const {
        return programs_[static_cast<size_t>(track)];
    }

    // A style built in memory (tests): header, and the decoded tracks of each variant in variantindex order.
    void assign(const StyleHeader& header, std::array<LoopVariant, stylevariants> variants);

private:
    std::string name_;
    StyleHeader header_ = StyleHeader::empty();
    std::array<LoopVariant, stylevariants> variants_;
    std::vector<std::vector<uint8_t>> setup_;
    std::array<std::vector<std::vector<uint8_t>>, styletracks> programs_;
};

// Pairs a decoded track's note-ons with their note-offs (each with the earliest sounding note of its
// key) and keeps the rest apart; `length` ends the notes never stopped.
LoopTrack looptrack(const std::vector<TrackMessage>& messages, uint32_t length);
