/*
 * Adds one pressure byte to MidiEvent, plus the letter that filters match against.
 */
#pragma once

#include <cstdint>

#include "events/MidiEvent.h"

// Channel pressure.
class AftertouchEvent : public MidiEvent {
public:
    static constexpr int letter = 'a';

    int typeletter() const override;
    const char* name() const override;

    uint8_t pressure_ = 0;
};
