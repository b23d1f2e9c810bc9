/*
 * Lets callers recognise key signatures through a base class pointer.
 */
#include "events/KeyEvent.h"

int KeyEvent::typeletter() const {
    return letter;
}

const char* KeyEvent::name() const {
    return "Key";
}
