#pragma once
// "Kontroller löschen": leaves every affected channel of a track exactly one volume (controller 7) and
// one pan (controller 10) setting, at the start of the track: the file's own first value at time 0,
// else volume 100 and pan 64, put in before the channel's first note or, for a track of one channel,
// before its first step away from time 0. Every later volume or pan change is dropped; other
// controllers and channels are copied.

#include <array>
#include <cstdint>

#include "tools/VariantOperation.h"

class ControllerCleaner : public VariantOperation {
public:
    static constexpr int defaultvolume = 100;
    static constexpr int defaultpan = 64;

    // channel: 0 to 15, or -1 for all channels.
    explicit ControllerCleaner(int channel);

    void starttrack(int track, int32_t length, int channel) override;
    void deltatime(uint32_t units) override;
    void control(int channel, int controller, int value) override;
    void noteon(int channel, int note, int velocity) override;

private:
    bool affected(int channel) const;
    // Writes volume 100 and pan 64 for what the channel has not been given yet in this track.
    void setdefaults(int channel);

    int channel_;
    std::array<bool, midichannels> volumewritten_{};
    std::array<bool, midichannels> panwritten_{};
};
