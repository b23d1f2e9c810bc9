#pragma once
// What a piano-roll view of one variant shows, without drawing it: the notes of the six tracks with
// their start, length, key, velocity and track, the measure and beat grid, and the variant's name, key
// and length. Made from a variant file (read as the player reads it), or straight from the variant a
// StyleReader has loaded, decoding its tracks the way the conversion to a variant file does, so both
// give the same picture of the same variant and nothing is written anywhere.
//
// Times are units of unitsperbeat() per quarter note from the start of the variant: the file's own
// units, or the 192 ticks of a variant file when made from a style.

#include <cstdint>
#include <string>
#include <vector>

#include "base/MessageList.h"
#include "player/VariantSequence.h"

class StyleReader;

struct PictureNote {
    int track = 0;        // 0 to 5: Drum, Perc, Bass, Acc1, Acc2, Acc3
    uint32_t start = 0;   // a note stopped without being started starts at 0
    uint32_t length = 0;  // a note never stopped lasts to the end of the variant
    int key = 0;
    int velocity = 0;

    bool operator==(const PictureNote&) const = default;
};

class VariantPicture {
public:
    // From a variant file; false with a message when it cannot be read or holds no measure.
    bool load(const std::string& path, MessageList& messages);
    // From a loaded sequence; notes of channels other than the six tracks' are left out.
    void fromsequence(const VariantSequence& sequence);
    // From the variant `reader` has read (read() succeeded, or found the style empty).
    void fromstyle(const StyleReader& reader);

    // Sorted by start, then track, then key.
    const std::vector<PictureNote>& notes() const { return notes_; }
    const std::vector<GridMeasure>& grid() const { return grid_; }
    // Every beat line, the barlines among them, from the first measure's start up to the end.
    std::vector<uint32_t> beats() const;
    int measures() const { return static_cast<int>(grid_.size()); }
    int unitsperbeat() const { return unitsperbeat_; }
    uint32_t length() const { return length_; }  // units
    uint64_t microseconds() const { return microseconds_; }
    const std::string& stylename() const { return stylename_; }
    const std::string& variantname() const { return variantname_; }
    int keycode() const { return keycode_; }  // -1 when unknown
    // Range of keys of the notes (of one track, or of all for -1); false when there are none.
    bool keyrange(int track, int& lowest, int& highest) const;

private:
    struct Stroke {
        uint32_t unit;
        uint32_t order;  // decode order among strokes of one time
        bool on;
        int key;
        int velocity;
    };
    void clear();
    // Pairs note-ons and note-offs of one track, each note-off with the earliest sounding note of its key.
    void pair(int track, std::vector<Stroke>& strokes);

    std::vector<PictureNote> notes_;
    std::vector<GridMeasure> grid_;
    int unitsperbeat_ = 0;
    uint32_t length_ = 0;
    uint64_t microseconds_ = 0;
    std::string stylename_;
    std::string variantname_;
    int keycode_ = -1;
};
