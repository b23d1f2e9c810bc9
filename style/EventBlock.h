#pragma once
// The event data of one style track or one shared pattern as read from a style file: its meter
// code, its measure count and its bytes (a sequence of 4-byte StyleEvents). Owns its bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "style/StyleEvent.h"
#include "vocabulary/StyleVocabulary.h"

class StyleCursor;

class EventBlock {
public:
    int meter() const { return meter_; }
    void setmeter(int metercode) { meter_ = metercode & 0xFF; }
    int measures() const { return measures_; }
    void setmeasures(int measures) { measures_ = measures; }

    const std::vector<uint8_t>& data() const { return data_; }
    size_t length() const { return data_.size(); }
    bool hasdata() const { return !data_.empty(); }
    // Takes exactly `count` bytes from the cursor; false (and the block stays empty) when they
    // are not all there.
    bool load(StyleCursor& cursor, size_t count);
    void assign(std::vector<uint8_t> bytes) { data_ = std::move(bytes); }
    // Back to the state of a new block: no data, meter 4/4, no measures.
    void clear();

    // Whole 4-byte events held; a trailing partial event is never looked at.
    size_t eventcount() const { return data_.size() / 4; }
    StyleEvent event(size_t index) const;
    // Index behind the last event of the measure whose measure event is at `measureevent`: the
    // next measure event, the end event, or the end of the data, whichever comes first.
    size_t measureend(size_t measureevent) const;

private:
    int meter_ = defaultmetercode;
    int measures_ = 0;
    std::vector<uint8_t> data_;
};

// A shared pattern is held exactly like a track; its meter and measures come from the header's
// pattern table.
using Pattern = EventBlock;

// Where a measure of a track lives: the measure event that opens it and the block holding it
// (the track itself, or the pattern an inline measure was borrowed from).
struct MeasureLocation {
    const EventBlock* block = nullptr;
    size_t event = 0;

    bool found() const { return block != nullptr; }
    // Meter code of the measure (bits 0 to 5 of its measure event); 4/4 when not found.
    int metercode() const { return block ? block->event(event).metercode() : defaultmetercode; }
    // Index behind the measure's last event in `block`.
    size_t end() const { return block ? block->measureend(event) : 0; }
};

// Measure m (from 0) of a track, looking through pattern references one level deep; not found
// when the track has no such measure or the reference cannot be resolved.
MeasureLocation findmeasure(const EventBlock& track, int m, std::span<const Pattern> patterns);
