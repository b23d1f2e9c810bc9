/*
 * Carries the pressure of a single key, while channel and times sit in the base class.
 */
#pragma once

#include <cstdint>

#include "events/MidiEvent.h"

// Polyphonic key pressure.
class PolyaftertouchEvent : public MidiEvent {
public:
    static constexpr int letter = 'A';

    int typeletter() const override;
    const char* name() const override;

    uint8_t key_ = 0;
    uint8_t pressure_ = 0;
};
