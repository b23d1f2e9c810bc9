/*
 * Identifies header events to callers that hold only a MidiEvent pointer.
 */
#include "events/HeaderEvent.h"

int HeaderEvent::typeletter() const {
    return letter;
}

const char* HeaderEvent::name() const {
    return "Header";
}
