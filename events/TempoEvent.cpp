#include "events/TempoEvent.h"

namespace {
constexpr int32_t kMicrosecondsPerMinute = 60000000;
}

int TempoEvent::typeletter() const {
    return letter;
}

const char* TempoEvent::name() const {
    return "Tempo";
}

int32_t TempoEvent::beatspermin() const {
    return microsecperbeat_ > 0 ? kMicrosecondsPerMinute / microsecperbeat_ : 0;
}
