/*
 * Supplies the answers a kind inherits unless it overrides them.
 */
#include "events/MidiEvent.h"

int MidiEvent::typeletter() const {
    return 0;
}

const char* MidiEvent::name() const {
    return nullptr;
}

// Without an override, an event does not hold back the queue.
bool MidiEvent::iscomplete() const {
    return true;
}

bool MidiEvent::hasstart() const {
    return true;
}

bool MidiEvent::hasstop() const {
    return true;
}
