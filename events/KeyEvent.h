#pragma once

#include <cstdint>

#include "events/MidiEvent.h"

// A key signature.
class KeyEvent : public MidiEvent {
public:
    static constexpr int letter = 'k';

    int typeletter() const override;
    const char* name() const override;

    int32_t sharpsflats_ = 0;  // -7 to 7, negative for flats
    int32_t minor_ = 0;        // 0 major, 1 minor
};
