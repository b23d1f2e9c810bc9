#pragma once

#include <cstdint>

#include "events/MidiEvent.h"

// A time signature.
class BarEvent : public MidiEvent {
public:
    static constexpr int letter = 'B';

    int typeletter() const override;
    const char* name() const override;

    int32_t numerator_ = 0;
    int32_t denominator_ = 0;  // the note value itself (4, 8, ...), not its exponent
};
