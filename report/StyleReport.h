#pragma once
// A report of a style file, slot by slot, as the style reader reads it: each style's settings, each
// variant's key, measures and events per track, and what the slot costs in bytes: its size, what the
// shared patterns save, and the room the file leaves under the keyboard's limit. read() only reads;
// failures are the style reader's messages.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/MessageList.h"
#include "vocabulary/StyleVocabulary.h"

struct TrackReport {
    int program = 0;  // in the style's own (i3) numbering
    int bank = 0;
    int volume = 0;
    int pan = 0;  // panindex
};

struct VariantReport {
    int variation = 0;
    int chordvariation = 0;
    int key = 0;       // keycode
    int measures = 0;  // as the conversion sees them: 0 when all six tracks are empty
    // Events each track plays, counted by the conversion's own walk (StyleReader::TrackPlay: the
    // variant's measures only, those borrowed from patterns included, each up to an invalid event;
    // measure and end events not counted), and the bytes each track stores in the slot.
    std::array<int, styletracks> events{};
    std::array<int, styletracks> bytes{};
    // Chord types (0 to 19) that play this chord variation.
    std::vector<int> chords;
};

struct SlotReport {
    int slot = 0;
    bool empty = false;
    std::string name;
    int tempo = 0;                              // beats per minute
    int meter = 0;                              // metercode
    std::array<bool, styletracks> retrigger{};  // Bass to Acc3
    std::array<int, styletracks> wrap{};        // 1 to 12 for Bass to Acc3, 0 for Drum and Perc
    std::array<bool, styletracks> tension{};    // Acc1 to Acc3
    std::array<TrackReport, styletracks> tracks;
    std::vector<VariantReport> variants;  // all 36 in variant order
    int bytes = 0;                        // the slot's size in the size directory
    int patterns = 0;                     // patterns that hold data
    int patternbytes = 0;
    // Bytes the slot would take more if every measure it borrows from a pattern held its own events and
    // no pattern were stored (negative when patterns are stored that nothing uses).
    int sharingsaves = 0;
};

struct StyleReport {
    std::string path;
    int64_t filebytes = 0;
    std::vector<SlotReport> slots;

    // Bytes left under the keyboard's limit; negative when the file is too large for it.
    int64_t room() const { return keyboardfilelimit - filebytes; }

    // Reads all four slots; false with the reader's messages at the first failure. An empty slot is no
    // failure. Anything but a regular file, and a file larger than 16 MiB, is refused before it is read.
    bool read(const std::string& stylefile, MessageList& messages);
    // Reads one slot; a number outside 0 to 3 gets the reader's message.
    bool read(const std::string& stylefile, int slot, MessageList& messages);

private:
    bool read(const std::string& stylefile, int first, int last, MessageList& messages);
};
