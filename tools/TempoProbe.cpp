#include "tools/TempoProbe.h"

namespace {

constexpr uint32_t microsecondsperminute = 60000000;

}  // namespace

void TempoProbe::tempo(uint32_t msperbeat) {
    // A tempo of 0 microseconds has no number of beats; the next one may.
    if (msperbeat == 0) return;
    bpm_ = static_cast<int>(microsecondsperminute / msperbeat);
    stopreading();
}

int TempoProbe::presettempo(const std::string& prefix) {
    TempoProbe reader;
    return reader.probefirst(prefix) ? reader.bpm() : defaultbpm;
}
