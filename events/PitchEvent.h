#pragma once

#include <cstdint>

#include "events/MidiEvent.h"

// A pitch bend, centred on 0.
class PitchEvent : public MidiEvent {
public:
    static constexpr int letter = 'p';

    int typeletter() const override;
    const char* name() const override;

    int32_t pitch_ = 0;  // 14-bit value minus 8192: -8192 to 8191
};
