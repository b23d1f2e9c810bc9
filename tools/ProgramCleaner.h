#pragma once
// "Programme löschen": keeps, per affected channel of a track, only the first program change and only
// when it comes at time 0, with the bank selects (controllers 0 and 32) at time 0 that precede it;
// every other program change and bank select of the channel is dropped. Everything else is copied.

#include <array>
#include <cstdint>

#include "tools/VariantOperation.h"

class ProgramCleaner : public VariantOperation {
public:
    // channel: 0 to 15, or -1 for all channels.
    explicit ProgramCleaner(int channel);

    void starttrack(int track, int32_t length, int channel) override;
    void program(int channel, int program) override;
    void bankselect(int channel, int value) override;
    void bankselectlsb(int channel, int value) override;

private:
    bool affected(int channel) const;
    // A bank select of the channel is copied (at time 0, before its kept program).
    bool keepsbank(int channel) const;

    int channel_;
    std::array<bool, midichannels> programwritten_{};
};
