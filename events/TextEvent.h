#pragma once

#include <cstdint>
#include <memory>

#include "events/MidiEvent.h"

// A text meta event (types 1 to 15). The text is an owned, NUL-terminated copy.
class TextEvent : public MidiEvent {
public:
    static constexpr int letter = 't';

    int typeletter() const override;
    const char* name() const override;

    // Copies length bytes and terminates them; a NUL inside ends the text there. Length 0 gives an
    // empty text. False when the copy cannot be allocated or bytes are announced but none given.
    bool settext(const uint8_t* data, int32_t length);
    // The text, "" before settext succeeded.
    const char* text() const;

    int32_t texttype_ = 0;
    std::unique_ptr<char[]> text_;
};
