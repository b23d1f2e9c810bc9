#pragma once
// The positions [from, to) of a reading that give the progress value `at`: while the reading stays
// inside them and the value is still `at`, no division is needed to know that the value holds. One
// unsigned comparison tells whether a position lies inside.

#include <cstdint>
#include <limits>

struct ProgressSpan {
    int32_t at = -1;
    int64_t from = 0;
    int64_t to = 0;

    bool holds(int64_t position, int32_t percent) const {
        return uint64_t(position) - uint64_t(from) < uint64_t(to) - uint64_t(from) && percent == at;
    }
    // The positions base + [0, length) that give the value `now`, as percent of length.
    void set(int32_t now, int64_t base, int64_t length) {
        at = now;
        from = base + (int64_t(now) * length + 99) / 100;
        to = base + (int64_t(now + 1) * length + 99) / 100;
    }
    // Every position, while the value stays `now`.
    void setall(int32_t now) {
        at = now;
        from = 0;
        to = std::numeric_limits<int64_t>::max();
    }
};
