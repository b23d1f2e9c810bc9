/*
 * Identifies pitch bends by a fixed letter and name, whatever their value.
 */
#include "events/PitchEvent.h"

int PitchEvent::typeletter() const {
    return letter;
}

const char* PitchEvent::name() const {
    return "Pitch";
}
