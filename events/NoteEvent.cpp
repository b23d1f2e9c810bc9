/*
 * Reports a note's state from its start and stop flags.
 */
#include "events/NoteEvent.h"

int NoteEvent::typeletter() const {
    return letter;
}

const char* NoteEvent::name() const {
    return "Note";
}

// A stop alone is not enough: an unmatched note-off stays incomplete.
bool NoteEvent::iscomplete() const {
    return hasstart() && hasstop();
}

bool NoteEvent::hasstart() const {
    return started_;
}

bool NoteEvent::hasstop() const {
    return stopped_;
}
