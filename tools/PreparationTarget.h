#pragma once
// Which variant MIDI files of a style an editing tool works on: the prefix they are named by and the
// three filters of the preparation dialog. A style has 36 variant files, prefix + variant code +
// ".mid": ten variations (Var1 to Var4 with six chord variations each, Intro1 to Fill2 with two) in
// the order the packing reads them. Variations, chord variations and channels count from 0 here; the
// filters count from 1, with 0 for "all".

#include <array>
#include <string>

#include "vocabulary/StyleVocabulary.h"

struct PreparationTarget {
    static constexpr int variations = stylevariations;
    static constexpr int channels = 16;

    // Directory and start of the file names ("styles/pop_").
    std::string prefix;
    int variationfilter = 0;  // 0 all, 1 to 10 Var1 ... Fill2
    int cvfilter = 0;         // 0 all, 1 to 6 CV1 ... CV6
    int channelfilter = 0;    // 0 all, 1 to 16 that MIDI channel

    // 5 for the main variations, 1 for the others, -1 outside 0 to 9.
    static int lastchordvariation(int variation);
    // "v11" ... "f22"; empty when there is no such variant.
    static std::string variantcode(int variation, int chordvariation);

    std::string variantpath(int variation, int chordvariation) const;
    bool selected(int variation, int chordvariation) const;
    // The channel filter as the operations hold it: 0 to 15, or -1 for all channels.
    int channel() const { return channelfilter - 1; }
    // True when channel (0 to 15) is one the channel filter selects.
    bool channelselected(int channel) const { return channelselected(channelfilter, channel); }
    // channelselected() of every channel, as an operation's channel switches take it.
    std::array<bool, channels> channelmask() const;

    // True when channel (0 to 15) is one that channelfilter (0 for all, 1 to 16 for that one) selects.
    static bool channelselected(int channelfilter, int channel);
    // The same for the filter as the operations hold it (0 to 15, or below 0 for all channels).
    static bool operationselects(int operationchannel, int channel);
};
