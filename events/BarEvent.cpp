/*
 * Identifies time signatures to callers holding only a MidiEvent pointer.
 */
#include "events/BarEvent.h"

int BarEvent::typeletter() const {
    return letter;
}

const char* BarEvent::name() const {
    return "Bar";
}
