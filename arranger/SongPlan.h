#pragma once
// A chord chart laid out on a style, bar by bar, and played into timed messages.
//
// The song's flow: a main variation (Var1 to Var4) loops for as many bars as the chart gives it; an
// Intro plays once, its whole length, then the next section; a Fill plays from the bar it is given in to
// the end of its measures, then goes on with the next main variation (or the one before the Fill); an
// Ending plays once and the song stops there. Each bar is one measure of its section's variation, at
// that measure's meter. A section's chords are laid on its bars one by one; when an Intro, Fill or
// Ending plays more measures than the chart gives it, its last chord holds, and bars given beyond its
// measures are played by the main variation that follows it (after an Ending they are left out, with a
// message). Bars before the first section word are Var1's.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "arranger/ArrangerStyle.h"
#include "arranger/ChordChart.h"
#include "base/MessageList.h"
#include "player/VariantSequence.h"

struct PlannedBar {
    uint32_t start = 0;  // tick of the song
    uint32_t length = 0;
    int numerator = 4;
    int denominator = 4;
};

struct PlannedSection {
    int variation = 0;
    uint32_t start = 0;
    uint32_t length = 0;
    int firstbar = 0;  // index into SongPlan::bars
    int bars = 0;
};

struct PlannedChord {
    uint32_t start = 0;
    std::optional<Chord> chord;  // nullopt: N.C.
};

struct SongPlan {
    std::vector<PlannedSection> sections;
    std::vector<PlannedBar> bars;
    std::vector<PlannedChord> chords;  // the changes only
    uint32_t length = 0;               // ticks
};

// False with a message when nothing can be played (no section has measures in this style); notes on
// bars left out go to `messages` as info.
bool plansong(const ChordChart& chart, const ArrangerStyle& style, SongPlan& plan, MessageList& messages);

struct SongMarker {
    uint32_t tick = 0;
    std::string text;
};

// The played song: the sound set-up and every message in time order (the style's system exclusive
// set-up first), the chord changes as markers, sections as cue texts, its length.
struct ArrangedSong {
    std::vector<TimedMessage> messages;
    std::vector<SongMarker> chords;
    std::vector<SongMarker> sections;
    std::vector<PlannedBar> bars;
    int tempo = 120;
    uint32_t length = 0;
    uint64_t microseconds = 0;
};

void rendersong(const ArrangerStyle& style, const SongPlan& plan, int tempo, ArrangedSong& song);

// The rest of a planned song from bar `bar` on as a chart, with `variation` asked for at that bar: the
// chords as planned, the sections after the one playing there as planned, and the main variation in
// force there as the one the new section comes back to. Played from that bar, it is the song with the
// section switched, as a section button switches it while the song plays.
ChordChart restofsong(const SongPlan& plan, size_t bar, int variation);
// The plan of the song switched at `bar`: `plan` before the bar, then `tail` (the plan of
// restofsong() there, from 0) in its place.
SongPlan joinplans(const SongPlan& plan, size_t bar, const SongPlan& tail);
// Moves a song rendered from a later bar to its place in the whole: `ticks` and `microseconds` later.
void shiftsong(ArrangedSong& song, uint32_t ticks, uint64_t microseconds);

// Chart text to song in one go: parse, plan, render at `tempo` (0: the style's).
bool arrangechart(std::string_view text, const ArrangerStyle& style, int tempo, ArrangedSong& song,
                  MessageList& messages);
