/*
 * Holds the program number; the channel it applies to is the inherited channel_, counted from 1.
 */
#pragma once

#include <cstdint>

#include "events/MidiEvent.h"

// A program change.
class ProgramEvent : public MidiEvent {
public:
    static constexpr int letter = 'P';

    int typeletter() const override;
    const char* name() const override;

    uint8_t program_ = 0;
};
