#pragma once
// Small styles for the arranger tests, written into the test folder and loaded, and the notes a
// rendered song plays on one track.
#include <string>
#include <vector>

#include "arranger/ArrangerStyle.h"
#include "arranger/SongPlan.h"
#include "support/StyleFixture.h"

struct PlayedNote {
    uint32_t tick;
    bool on;
    int key;
    bool operator==(const PlayedNote&) const = default;
};

// Writes slot 0 of `fixture` under `name` in the test folder and loads it for the i3 keyboard.
ArrangerStyle loadfixture(const StyleFixture& fixture, const std::string& name);
// The chart rendered at the style's tempo; fails the test on a message.
ArrangedSong arrange(const ArrangerStyle& style, const std::string& chart);
// Note-ons and note-offs of a track in [from, to).
std::vector<PlayedNote> notesof(const ArrangedSong& song, int track, uint32_t from = 0, uint32_t to = UINT32_MAX);
// The keys of the note-ons of a track in [from, to), in order.
std::vector<int> keysstruck(const ArrangedSong& song, int track, uint32_t from, uint32_t to);
std::string describe(const std::vector<PlayedNote>& notes);
