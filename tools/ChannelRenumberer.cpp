#include "tools/ChannelRenumberer.h"

#include "tools/PreparationTarget.h"

ChannelRenumberer::Targets ChannelRenumberer::identity() {
    Targets targets{};
    for (int c = 0; c < midichannels; ++c) targets[static_cast<std::size_t>(c)] = c;
    return targets;
}

ChannelRenumberer::ChannelRenumberer(const Targets& targets, int channelfilter) {
    for (int c = 0; c < midichannels; ++c) {
        const int target = targets[static_cast<std::size_t>(c)];
        // A target outside the channels would drop the channel's messages; it keeps its number instead.
        if (PreparationTarget::channelselected(channelfilter, c) && target >= 0 && target < midichannels)
            mapchannel(c, target);
    }
}
