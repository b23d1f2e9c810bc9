/*
 * Gives program changes their fixed letter and name for kind tests.
 */
#include "events/ProgramEvent.h"

int ProgramEvent::typeletter() const {
    return letter;
}

const char* ProgramEvent::name() const {
    return "Program";
}
