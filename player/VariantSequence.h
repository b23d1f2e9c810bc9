#pragma once
// A variant MIDI file as the player plays it: its channel and system exclusive messages in time order,
// each at its microsecond from the start of the loop, the measure grid, and the loop's length. A loop
// is the variant's measures at their meters and tempo, the way the keyboard repeats a variation, not
// the time of the last event: a variant of four measures whose last note ends early still loops after
// four measures.
//
// The measures are counted the way packing the file into a style counts them: a channel event of a
// style track (channels 10 to 15) opens the measure it lies in, a note-off or a text exactly on a
// barline ends the variant there, the set-up events at time 0 before a track's "end-init" marker and
// the bank selects open nothing, events of other channels are not counted. Measures and their meters
// come from the time signatures of the first track, the tempo from any track. Events of other
// channels behind the loop's end, and notes begun on its last barline, are left out; so are system
// exclusive messages too large for the reader's window (a variant file's are a few bytes).
//
// load() reads through the project's MIDI layer; nothing is printed: failures go to the message list,
// warnings of the MIDI reader to warnings().

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "base/MessageList.h"

class StyleReader;

// One complete MIDI message (status byte first; a system exclusive message from 0xF0 to 0xF7) at its
// place in the loop.
struct TimedMessage {
    uint64_t microsecond = 0;  // from the start of the loop
    uint32_t unit = 0;         // in the file's units per quarter note
    std::vector<uint8_t> bytes;
};

// One measure of the grid.
struct GridMeasure {
    uint32_t unit = 0;         // start
    uint32_t length = 0;       // units
    uint64_t microsecond = 0;  // start
    int numerator = 4;
    int denominator = 4;
};

class VariantSequence {
public:
    // Reads the file; false with a message when it cannot be read or holds no measure to play.
    bool load(const std::string& path, MessageList& messages);
    // The same from a variant file's bytes in memory; `name` stands for the file in messages.
    bool load(std::span<const uint8_t> bytes, const std::string& name, MessageList& messages);
    // Straight from the variant `reader` has read (read() succeeded): converted the way extracting it
    // with the programs of `keyboard` would (see StyleReader::writemidi), into memory only, and read
    // from there, so it plays exactly as the extracted variant file. Nothing is written anywhere.
    bool fromstyle(StyleReader& reader, const std::string& keyboard, MessageList& messages);
    // Opens slot `slot` (0 to 3) of a style file and reads one variant of it as fromstyle() does.
    bool loadslot(const std::string& stylepath, int slot, int variation, int chordvariation,
                  const std::string& keyboard, MessageList& messages);

    const std::vector<TimedMessage>& events() const { return events_; }
    const std::vector<GridMeasure>& grid() const { return grid_; }
    int measures() const { return static_cast<int>(grid_.size()); }
    int unitsperbeat() const { return unitsperbeat_; }
    uint32_t loopunits() const { return loopunits_; }
    uint64_t loopmicroseconds() const { return loopmicroseconds_; }
    // Microseconds per quarter note at the start of the loop.
    uint32_t starttempo() const { return starttempo_; }
    // The microsecond of a unit, with every tempo change before it applied.
    uint64_t microsecondof(uint32_t unit) const;

    // What the file says about the variant (empty or -1 when it says nothing): the style's name (the
    // track name of the first track), the variant's name (the first text of the first track that names
    // a variant, such as "Var1 CV1") and its key (keycode of the last key signature, as packing takes it).
    const std::string& stylename() const { return stylename_; }
    const std::string& variantname() const { return variantname_; }
    int keycode() const { return keycode_; }

    // Warnings of the MIDI reader of the last load(); reading went on after each.
    const MessageList& warnings() const { return warnings_; }

private:
    // Reads the file under `path`, or the borrowed `stream` when not null.
    bool loadfrom(const std::string& path, std::FILE* stream, MessageList& messages);

    struct TempoChange {
        uint32_t unit;
        uint32_t microsecondsperbeat;
        uint64_t microsecond;  // when it takes effect
    };
    std::vector<TimedMessage> events_;
    std::vector<GridMeasure> grid_;
    std::vector<TempoChange> tempos_;
    int unitsperbeat_ = 0;
    uint32_t loopunits_ = 0;
    uint64_t loopmicroseconds_ = 0;
    uint32_t starttempo_ = 500000;
    std::string stylename_;
    std::string variantname_;
    int keycode_ = -1;
    MessageList warnings_;
};
