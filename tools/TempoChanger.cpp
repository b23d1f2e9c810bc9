/*
 * Swaps the tempo events of a file for a single one, held in microseconds per beat: 120 bpm
 * becomes 60000000 / 120 = 500000.
 */
#include "tools/TempoChanger.h"

#include "midi/MidiWriter.h"

namespace {

constexpr uint32_t microsecondsperminute = 60000000;

}  // namespace

TempoChanger::TempoChanger(int bpm)
    : msperbeat_(bpm > 0 ? microsecondsperminute / static_cast<uint32_t>(bpm) : defaulttempo) {
    flags = genericcontrol;
}

void TempoChanger::starttrack(int track, int32_t length, int channel) {
    MidiCopier::starttrack(track, length, channel);
    // Goes straight to the writer, because tempo() of this class discards what it gets.
    if (track == 1 && writer != nullptr) writer->tempo(msperbeat_);
}

void TempoChanger::tempo(uint32_t) {}
