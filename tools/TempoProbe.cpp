#include "tools/TempoProbe.h"

#include "base/FileKind.h"
#include "tools/PreparationTarget.h"

namespace {

constexpr uint32_t microsecondsperminute = 60000000;

}  // namespace

TempoProbe::TempoProbe() : DirectDecoding<MidiFile>(nullptr, nullptr, readmode) {}

bool TempoProbe::probe(const std::string& path) {
    bpm_ = defaultbpm;
    stopped_ = false;
    // Only a regular file is read: a FIFO would block the reading for ever.
    if (filekind(path) != FileKind::regular || !open(path.c_str(), nullptr, readmode)) return false;
    const bool read = MidiFile::read();
    close();
    return read || stopped_;
}

void TempoProbe::stopreading() {
    stopped_ = true;
    trackdone = true;
    failed = true;
}

void TempoProbe::starttrack(int track, int32_t, int) {
    if (track >= 2) stopreading();
}

void TempoProbe::tempo(uint32_t msperbeat) {
    // A tempo of 0 microseconds has no number of beats; the next one may.
    if (msperbeat == 0) return;
    bpm_ = static_cast<int>(microsecondsperminute / msperbeat);
    stopreading();
}

void TempoProbe::error(const char*) {}

void TempoProbe::warning(const char*) {}

int TempoProbe::presettempo(const std::string& prefix) {
    PreparationTarget target{prefix};
    TempoProbe reader;
    for (int v = 0; v < PreparationTarget::variations; ++v)
        for (int c = 0; c <= PreparationTarget::lastchordvariation(v); ++c)
            if (reader.probe(target.variantpath(v, c))) return reader.bpm();
    return defaultbpm;
}
