#pragma once
// "Kanäle umnummerieren": the messages of each selected channel go to its chosen target channel; a
// channel the filter does not select keeps its number. A plain copy through the channel map.

#include <array>

#include "tools/VariantOperation.h"

class ChannelRenumberer : public VariantOperation {
public:
    using Targets = std::array<int, midichannels>;

    // The identity: every channel to itself.
    static Targets identity();

    // targets[i]: the channel (0 to 15) that channel i becomes; channelfilter as in PreparationTarget
    // (0 for all channels, 1 to 16 for that one only).
    ChannelRenumberer(const Targets& targets, int channelfilter);
};
