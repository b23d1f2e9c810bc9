#pragma once
// A short channel message (status 0x80 to 0xEF and its one or two data bytes) at an absolute time of
// its track, as a writer of whole tracks gathers them before handing them to MidiWriter in time order.

#include <cstdint>

struct TrackMessage {
    uint32_t time = 0;  // units since the start of the track
    uint8_t status = 0;
    uint8_t data[2] = {0, 0};  // the second is not written for program changes and channel pressure
};
