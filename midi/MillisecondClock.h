#pragma once
// The arithmetic of the reader's millisecond clock, kept apart so that MidiFile reads as a reader.
// A tempo (microseconds per quarter) over unitsms (units per quarter times 1000) is split into whole
// milliseconds per unit and a rest; a delta of u units then adds u * whole milliseconds and u * rest
// to the running remainder, whose whole multiples of unitsms carry over. The carry divides by
// multiplication with a reciprocal, exact for every 32-bit numerator.

#include <cstdint>

class MillisecondClock {
public:
    // Deltas below 1000 units (but 0) can never make a large pause, whatever the tempo.
    static constexpr uint32_t shortdelta = 999;

    // True when the split describes this tempo and division.
    bool splits(uint32_t msperbeat, uint32_t unitsms) const {
        return msperbeat == tempo_ && unitsms == unitsms_ && inverse_ != 0;
    }
    void split(uint32_t msperbeat, uint32_t unitsms) {
        if (msperbeat == tempo_ && unitsms == unitsms_) return;
        tempo_ = msperbeat;
        unitsms_ = unitsms;
        whole_ = unitsms != 0 ? msperbeat / unitsms : 0;
        rest_ = unitsms != 0 ? msperbeat % unitsms : 0;
        inverse_ = unitsms > 1 ? ~uint64_t(0) / unitsms + 1 : 0;
    }
    uint32_t whole() const { return whole_; }
    uint32_t rest() const { return rest_; }

    // The common case of a short delta at the split tempo: advances mstime and remainder and returns
    // true, or returns false (nothing changed) when the remainder would outgrow 32 bits.
    bool advanceshort(uint32_t units, uint32_t& mstime, uint32_t& remainder) const {
        const uint64_t sum = uint64_t(remainder) + uint64_t(rest_) * units;
        if (sum > 0xFFFFFFFFu) return false;
        const uint32_t carried = divide(uint32_t(sum));
        mstime += units * whole_ + carried;
        remainder = uint32_t(sum) - carried * unitsms_;
        return true;
    }

private:
    // n / unitsms for any 32-bit n: the high 64 bits of n * inverse, without 128-bit types.
    uint32_t divide(uint32_t n) const {
        const uint64_t low = (inverse_ & 0xFFFFFFFFu) * n;
        const uint64_t high = (inverse_ >> 32) * n + (low >> 32);
        return uint32_t(high >> 32);
    }

    uint32_t tempo_ = 0;
    uint32_t unitsms_ = 0;
    uint32_t whole_ = 0;
    uint32_t rest_ = 0;
    // ceil(2^64 / unitsms), or 0 when the split is not used inline (unitsms below 2).
    uint64_t inverse_ = 0;
};
