#pragma once

#include <cstdint>

#include "events/MidiEvent.h"

// A note with its start and its stop. While the list waits for the note-off, started_ is set and
// stopped_ is not; a note-off without a sounding note is reported as a note with only stopped_ set.
class NoteEvent : public MidiEvent {
public:
    static constexpr int letter = 'N';

    int typeletter() const override;
    const char* name() const override;
    bool iscomplete() const override;
    bool hasstart() const override;
    bool hasstop() const override;

    uint32_t stoptime_ = 0;     // units
    int32_t stopmillisec_ = 0;  // milliseconds
    uint8_t key_ = 0;
    uint8_t velocity_ = 0;  // the note-on velocity
    bool started_ = false;
    bool stopped_ = false;
};
