/*
 * Lets a generic MidiEvent be recognised as a control change.
 */
#include "events/ControlEvent.h"

int ControlEvent::typeletter() const {
    return letter;
}

const char* ControlEvent::name() const {
    return "Control";
}
