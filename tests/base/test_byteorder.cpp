/*
 * Pins the byte order of each read and put helper using values whose bytes differ, so swapped
 * bytes cannot pass unnoticed.
 */
#include "base/ByteOrder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using Four = std::array<uint8_t, 4>;

TEST(ByteOrder, NamesSayTheOrder) {
    const uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(readbe16(bytes), 0x1234u);
    EXPECT_EQ(readbe24(bytes), 0x123456u);
    EXPECT_EQ(readbe32(bytes), 0x12345678u);
    EXPECT_EQ(readle16(bytes), 0x3412u);
    EXPECT_EQ(readle24(bytes), 0x563412u);
    EXPECT_EQ(readle32(bytes), 0x78563412u);
    // The size directory's address: bits 0-7, then 16-23, then 8-15.
    EXPECT_EQ(readsize24(bytes), 0x345612u);

    // Four bytes even for the shorter puts: the zeros left behind them show that no byte past the
    // value was written.
    Four out{};
    putbe16(out.data(), 0xABCD);
    EXPECT_EQ(out, (Four{0xAB, 0xCD, 0, 0}));
    putbe24(out.data(), 0x123456);
    EXPECT_EQ(out, (Four{0x12, 0x34, 0x56, 0}));
    putbe32(out.data(), 0x89ABCDEF);
    EXPECT_EQ(out, (Four{0x89, 0xAB, 0xCD, 0xEF}));
    // Cleared because the 32-bit put filled all four bytes, and the next comparisons expect zeros
    // again.
    out = {};
    putle16(out.data(), 0xABCD);
    EXPECT_EQ(out, (Four{0xCD, 0xAB, 0, 0}));
    putle24(out.data(), 0x123456);
    EXPECT_EQ(out, (Four{0x56, 0x34, 0x12, 0}));
    putle32(out.data(), 0x89ABCDEF);
    EXPECT_EQ(out, (Four{0xEF, 0xCD, 0xAB, 0x89}));
    out = {};
    // Low byte B0 first, then the high byte 00, then the middle byte 04.
    putsize24(out.data(), 0x0004B0);  // 1200, the second style of a new file
    EXPECT_EQ(out, (Four{0xB0, 0x00, 0x04, 0}));
    EXPECT_EQ(readsize24(out.data()), 1200u);
}

}  // namespace
