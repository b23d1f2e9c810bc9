#pragma once
// A chord chart as a musician writes it: section words (Intro1 Intro2 Var1 ... Var4 Fill1 Fill2 Ending1
// Ending2, any case), bars between "|" (a line break ends a bar too), chords inside a bar that split it
// evenly ("C G" two beats each in 4/4, "C . G ." the same by beats; "." holds the chord before), "%"
// for the bar before again and "N.C." for Drum and Perc alone. A "#" that begins a word starts a
// comment up to the end of the line ("C#" is a chord). A section word stands at the start of its bar, or alone between
// two "|".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arranger/Chord.h"
#include "base/MessageList.h"

struct ChartBeat {
    bool hold = false;           // "."
    std::optional<Chord> chord;  // nullopt with hold false: "N.C."
    std::string symbol;          // as written
};

struct ChartBar {
    std::vector<ChartBeat> beats;
    int line = 1;
    int column = 1;
};

struct ChartSection {
    int variation = 0;
    std::vector<ChartBar> bars;
    int line = 1;
    int column = 1;
};

struct ChordChart {
    std::vector<ChartSection> sections;
};

// The section word's variation, -1 when `word` is none.
int sectionvariation(std::string_view word);

// False with one message per fault, each with its line and column ("line 2, column 7: ..."); bars
// before the first section word belong to Var1.
bool parsechart(std::string_view text, ChordChart& chart, MessageList& messages);
