#pragma once
// The arithmetic of the reader's millisecond clock, kept apart so that MidiFile reads as a reader.
// A tempo (microseconds per quarter) over unitsms (units per quarter times 1000) is split into whole
// milliseconds per unit and a rest; a delta of u units then adds u * whole milliseconds and u * rest
// to the running remainder, whose whole multiples of unitsms carry over. The carry divides by one
// multiplication with a reciprocal, exact for every numerator a short delta can make.

#include <cstdint>

class MillisecondClock {
public:
    // Deltas below 1000 units (but 0) can never make a large pause, whatever the tempo.
    static constexpr uint32_t shortdelta = 999;

    // True when the split describes this tempo and division and the short case may use it.
    bool splits(uint32_t msperbeat, uint32_t unitsms) const {
        return msperbeat == tempo_ && unitsms == unitsms_ && inverse_ != 0;
    }
    void split(uint32_t msperbeat, uint32_t unitsms) {
        if (msperbeat == tempo_ && unitsms == unitsms_) return;
        tempo_ = msperbeat;
        unitsms_ = unitsms;
        whole_ = unitsms != 0 ? msperbeat / unitsms : 0;
        rest_ = unitsms != 0 ? msperbeat % unitsms : 0;
        inverse_ = unitsms > 1 && unitsms < maxdivisor ? ~uint64_t(0) / unitsms + 1 : 0;
    }
    uint32_t whole() const { return whole_; }
    uint32_t rest() const { return rest_; }

    // The common case of a short delta at the split tempo: advances mstime and remainder. The sum is
    // below 2^32 + 999 * 2^26 < 2^37 whatever the remainder, so with unitsms below 2^26 the quotient
    // from the reciprocal is exact (numerator times divisor stays below 2^64), as the step-wise carry
    // of the slow path gives it.
    void advanceshort(uint32_t units, uint32_t& mstime, uint32_t& remainder) const {
        const uint64_t sum = uint64_t(remainder) + uint64_t(rest_) * units;
        const uint64_t carried = uint64_t((static_cast<unsigned __int128>(sum) * inverse_) >> 64);
        mstime += units * whole_ + uint32_t(carried);
        remainder = uint32_t(sum - carried * unitsms_);
    }

private:
    // Divisors from here on take the slow path (units per quarter are at most 65535, so unitsms is below).
    static constexpr uint32_t maxdivisor = 1u << 26;
    uint32_t tempo_ = 0;
    uint32_t unitsms_ = 0;
    uint32_t whole_ = 0;
    uint32_t rest_ = 0;
    // ceil(2^64 / unitsms), or 0 when the split is not used inline (unitsms below 2 or from maxdivisor on).
    uint64_t inverse_ = 0;
};
