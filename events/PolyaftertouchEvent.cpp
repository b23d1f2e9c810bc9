/*
 * Tells key pressure events apart from the other kinds by fixed answers.
 */
#include "events/PolyaftertouchEvent.h"

int PolyaftertouchEvent::typeletter() const {
    return letter;
}

const char* PolyaftertouchEvent::name() const {
    return "Polyaftertouch";
}
