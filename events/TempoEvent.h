#pragma once

#include <cstdint>

#include "events/MidiEvent.h"

// A tempo change.
class TempoEvent : public MidiEvent {
public:
    static constexpr int letter = 'T';

    int typeletter() const override;
    const char* name() const override;

    // Whole beats per minute, 0 when the tempo is not positive.
    int32_t beatspermin() const;

    int32_t microsecperbeat_ = 0;
};
