#pragma once

#include <cstdint>

#include "events/MidiEvent.h"

// The file header: division, format and announced track count; track and times stay 0.
class HeaderEvent : public MidiEvent {
public:
    static constexpr int letter = 'H';

    int typeletter() const override;
    const char* name() const override;

    int32_t unitsperbeat_ = 0;  // units per quarter note
    int32_t format_ = 0;        // 0, 1 or 2
    int32_t tracks_ = 0;        // number of tracks the header announces
};
