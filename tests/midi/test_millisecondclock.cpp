// The short case of the millisecond clock divides by multiplying with a reciprocal; it must give
// exactly what the plain division of the carry gives, for every division a file can have and for
// any remainder a subclass may have left in the reader.
#include "midi/MillisecondClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

struct Clock {
    uint32_t mstime;
    uint32_t remainder;
};

// The carry rule as arithmetic: whole milliseconds per unit, and the rest carried over in full.
Clock exact(uint32_t units, uint32_t msperbeat, uint32_t unitsms, Clock c) {
    const uint64_t whole = msperbeat / unitsms;
    const uint64_t rest = msperbeat % unitsms;
    const uint64_t sum = uint64_t(c.remainder) + rest * units;
    return {uint32_t(c.mstime + units * whole + sum / unitsms), uint32_t(sum % unitsms)};
}

Clock fast(uint32_t units, uint32_t msperbeat, uint32_t unitsms, Clock c) {
    MillisecondClock clock;
    clock.split(msperbeat, unitsms);
    EXPECT_TRUE(clock.splits(msperbeat, unitsms)) << unitsms;
    clock.advanceshort(units, c.mstime, c.remainder);
    return c;
}

TEST(MillisecondClock, ShortDeltasGiveTheExactCarry) {
    // Divisions from 1 to 65535 units per quarter (times 1000), tempos up to 24 bits and beyond,
    // remainders inside and far outside their usual range, and mstime about to wrap.
    const uint32_t divisions[] = {2, 1000, 96000, 192000, 480000, 960000, 15360000, 65535000, (1u << 26) - 1};
    const uint32_t tempos[] = {0, 1, 250000, 500000, 999999, 0xFFFFFF, 0xFFFFFFFFu};
    const uint32_t remainders[] = {0, 1, 999, 65534999, 0x7FFFFFFF, 0xFFFFFFFFu};
    const uint32_t units[] = {1, 2, 7, 96, 479, 998, 999};
    for (uint32_t d : divisions)
        for (uint32_t t : tempos)
            for (uint32_t r : remainders)
                for (uint32_t u : units) {
                    const Clock start{0xFFFFFF00u, r};
                    const Clock want = exact(u, t, d, start);
                    const Clock got = fast(u, t, d, start);
                    ASSERT_EQ(got.mstime, want.mstime)
                        << "division " << d << " tempo " << t << " rest " << r << " units " << u;
                    ASSERT_EQ(got.remainder, want.remainder) << "division " << d << " tempo " << t << " rest " << r;
                }
}

TEST(MillisecondClock, RandomShortDeltasAgreeWithTheCarryOverManySteps) {
    std::mt19937 random(20240611);
    for (int file = 0; file < 200; ++file) {
        const uint32_t unitsms = (1 + random() % 65535) * 1000;
        MillisecondClock clock;
        Clock c{0, 0};
        Clock reference{0, 0};
        for (int step = 0; step < 2000; ++step) {
            // A tempo change now and then, as the reader's callbacks may bring it.
            const uint32_t msperbeat = step % 300 == 0 ? random() % 0x1000000 : uint32_t(500000 + file);
            const uint32_t units = 1 + random() % 999;
            clock.split(msperbeat, unitsms);
            clock.advanceshort(units, c.mstime, c.remainder);
            reference = exact(units, msperbeat, unitsms, reference);
            ASSERT_EQ(c.mstime, reference.mstime) << "file " << file << " step " << step;
            ASSERT_EQ(c.remainder, reference.remainder) << "file " << file << " step " << step;
        }
    }
}

TEST(MillisecondClock, DivisionsTheReciprocalCannotServeAreLeftToTheSlowPath) {
    MillisecondClock clock;
    for (uint32_t unitsms : {0u, 1u, 1u << 26, 0xFFFFFFFFu}) {
        clock.split(500000, unitsms);
        EXPECT_FALSE(clock.splits(500000, unitsms)) << unitsms;
    }
    clock.split(500000, 96000);
    EXPECT_TRUE(clock.splits(500000, 96000));
    EXPECT_FALSE(clock.splits(400000, 96000));
    EXPECT_FALSE(clock.splits(500000, 192000));
}

}  // namespace
