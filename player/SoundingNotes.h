#pragma once
// Which notes an output is sounding, so that stopping leaves none hanging: a loop may end, or be
// stopped, between a note-on and its note-off, and a note may even run on over the loop's end.

#include <array>
#include <cstddef>
#include <cstdint>

#include "player/MidiOutput.h"

class SoundingNotes {
public:
    // Notes the message the output was just sent starts or stops.
    void sent(const uint8_t* bytes, size_t length);
    // Sends a note-off for every sounding note, then sustain off and all notes off on every channel that
    // was used.
    void release(MidiOutput& output);

private:
    static constexpr int channels = 16;
    static constexpr int keys = 128;
    std::array<std::array<uint16_t, keys>, channels> count_{};
    std::array<bool, channels> used_{};
};
