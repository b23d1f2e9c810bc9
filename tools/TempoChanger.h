#pragma once
// "Tempo ändern": one tempo for the whole file. Every tempo event of every track is dropped, and the
// new tempo is written at time 0 right at the start of track 1.

#include <cstdint>

#include "tools/VariantOperation.h"

class TempoChanger : public VariantOperation {
public:
    // bpm: beats per minute, above 0.
    explicit TempoChanger(int bpm);

    void starttrack(int track, int32_t length, int channel) override;
    void tempo(uint32_t msperbeat) override;

private:
    uint32_t msperbeat_;
};
