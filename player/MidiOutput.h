#pragma once
// Where the player sends a variant's messages: the built-in synthesizer or a MIDI output port. The
// player calls an output from one thread at a time (its own while it plays).

#include <cstddef>
#include <cstdint>

class MidiOutput {
public:
    virtual ~MidiOutput() = default;
    // One complete message, status byte first (a system exclusive message from 0xF0 to 0xF7). An output
    // that cannot use a kind of message drops it.
    virtual void send(const uint8_t* bytes, size_t length) = 0;
};
