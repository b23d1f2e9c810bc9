#pragma once

#include <cstdint>

#include "events/MidiEvent.h"

// A control change, also those the reader first reports per controller.
class ControlEvent : public MidiEvent {
public:
    static constexpr int letter = 'C';

    int typeletter() const override;
    const char* name() const override;

    uint8_t controller_ = 0;
    uint8_t value_ = 0;
};
