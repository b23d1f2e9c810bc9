/*
 * Answers virtual type queries with the letter 'a' and "Aftertouch".
 */
#include "events/AftertouchEvent.h"

int AftertouchEvent::typeletter() const {
    return letter;
}

const char* AftertouchEvent::name() const {
    return "Aftertouch";
}
