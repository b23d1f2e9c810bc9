#pragma once
// The order in which a variant's messages are played over several loops: loop k plays every message
// at k times the loop's length plus its own time. Messages exactly at the loop's end (note-offs on the
// last barline) come before the next loop's first ones. Both the real-time player and the rendering
// into a file walk it, so both play the same.

#include <cstddef>
#include <cstdint>

#include "player/VariantSequence.h"

class LoopSchedule {
public:
    // loops 0: without end.
    LoopSchedule(const VariantSequence& sequence, int loops) : sequence_(sequence), loops_(loops) {}

    // The next message, or null when the loops are done; `microsecond` is its time from the start.
    const TimedMessage* next(uint64_t& microsecond) {
        const auto& events = sequence_.events();
        if (events.empty()) return nullptr;
        if (index_ == events.size()) {
            index_ = 0;
            ++loop_;
        }
        if (loops_ > 0 && loop_ >= static_cast<uint64_t>(loops_)) return nullptr;
        const TimedMessage& message = events[index_++];
        microsecond = loop_ * sequence_.loopmicroseconds() + message.microsecond;
        return &message;
    }
    // The loop being played, from 0.
    uint64_t loop() const { return loop_; }
    // When the given number of loops end.
    uint64_t endof(uint64_t loops) const { return loops * sequence_.loopmicroseconds(); }

private:
    const VariantSequence& sequence_;
    int loops_;
    uint64_t loop_ = 0;
    size_t index_ = 0;
};
