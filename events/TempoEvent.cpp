/*
 * Identifies tempo changes and converts their beat length to a rate.
 */
#include "events/TempoEvent.h"

namespace {
constexpr int32_t microsecondsperminute = 60000000;
}

int TempoEvent::typeletter() const {
    return letter;
}

const char* TempoEvent::name() const {
    return "Tempo";
}

// Integer division drops the fraction: 700000 microseconds give 85, not 85.7. The test also
// prevents dividing by zero.
int32_t TempoEvent::beatspermin() const {
    return microsecperbeat_ > 0 ? microsecondsperminute / microsecperbeat_ : 0;
}
