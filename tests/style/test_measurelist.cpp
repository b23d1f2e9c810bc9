#include <gtest/gtest.h>

#include <vector>

#include "style/MeasureBlock.h"
#include "style/MeasureList.h"
#include "style/StyleEvent.h"

namespace {

std::vector<uint8_t> bytesof(MeasureList& list) {
    std::vector<uint8_t> out;
    list.serialise(out);
    return out;
}

}  // namespace

TEST(MeasureList, GrowsOnlyAndRefusesEventsBeyondItsMeasures) {
    MeasureList list;
    EXPECT_FALSE(list.addevent(0, StyleEvent::makenote(0, 100, 96, 60)));
    list.ensuremeasures(3);
    list.ensuremeasures(1);
    EXPECT_EQ(list.count(), 3u);
    EXPECT_TRUE(list.addevent(2, StyleEvent::makenote(0, 100, 96, 60)));
    EXPECT_FALSE(list.addevent(3, StyleEvent::makenote(0, 100, 96, 60)));
    EXPECT_TRUE(list.block(0)->isempty());
    EXPECT_EQ(list.block(0)->meter_, 19);
    EXPECT_EQ(list.block(2)->length(), 4u);
    EXPECT_EQ(list.block(3), nullptr);
}

TEST(MeasureList, EventsKeepTheOrderTheyWereStoredIn) {
    MeasureList list;
    list.ensuremeasures(1);
    list.addevent(0, StyleEvent::makenote(200, 100, 10, 60));
    list.addevent(0, StyleEvent::makenote(0, 100, 10, 62));
    const std::vector<uint8_t> expected = {200, 0xE4, 10, 120, 0, 0xE4, 10, 124};
    EXPECT_EQ(list.block(0)->data(), expected);
}

TEST(MeasureList, HashFoldsBytesBySevenThenAddsLength) {
    MeasureBlock block;
    block.computehash();
    EXPECT_EQ(block.hash_, 0u);
    block.append(StyleEvent(1, 2, 3, 4));
    block.computehash();
    // ((1 * 7 + 2) * 7 + 3) * 7 + 4 = 466, plus the length 4.
    EXPECT_EQ(block.hash_, 470u);
    // Wrapping arithmetic: eight events of 0xFF bytes overflow 32 bits without trouble.
    MeasureBlock big;
    for (int i = 0; i < 8; ++i) big.append(StyleEvent(0xFF, 0xFF, 0xFF, 0xFF));
    uint32_t expected = 0;
    for (int i = 0; i < 32; ++i) expected = expected * 7u + 0xFFu;
    big.computehash();
    EXPECT_EQ(big.hash_, expected + 32u);
}

TEST(MeasureList, SerialisesMeasureEventsDataAndEndEvent) {
    MeasureList empty;
    EXPECT_TRUE(bytesof(empty).empty());
    EXPECT_EQ(empty.serialsize(), 0u);

    MeasureList list;
    list.ensuremeasures(4);
    list.block(0)->meter_ = 18;  // 3/4
    list.addevent(0, StyleEvent::makenote(304, 100, 96, 60));
    // Measures 1 and 2 borrow measures 0 and 1 of pattern 7; measure 3 is empty and inline.
    list.block(1)->pattern_ = 7;
    list.block(1)->patternpos_ = 0;
    list.block(2)->pattern_ = 7;
    list.block(2)->patternpos_ = 1;
    list.block(2)->meter_ = 37;                     // 6/8
    list.block(2)->append(StyleEvent(9, 9, 9, 9));  // data of a referring measure is not written
    const std::vector<uint8_t> expected = {
        0,    0x60, 0, 18,        0x30, 0xE5, 0x60, 0x78,  // inline 3/4 measure with its note
        1,    0x60, 7, 0xC0 | 19,                          // run start in pattern 7
        2,    0x60, 7, 0x80 | 37,                          // run continued
        3,    0x60, 0, 19,                                 // empty inline measure
        0x80, 0x71, 3, 0,                                  // end: 4 measures
    };
    EXPECT_EQ(bytesof(list), expected);
    EXPECT_EQ(list.serialsize(), expected.size());
    EXPECT_EQ(list.byteswritten_, expected.size());
}

TEST(MeasureList, EndEventCarriesTenBitsOfMeasureCount) {
    MeasureList list;
    list.ensuremeasures(256);
    const std::vector<uint8_t> bytes = bytesof(list);
    ASSERT_EQ(bytes.size(), 257u * 4);
    // The 256th measure event wraps its one-byte position; the end event holds 255 in ten bits.
    EXPECT_EQ(bytes[255 * 4], 255);
    const std::vector<uint8_t> end(bytes.end() - 4, bytes.end());
    EXPECT_EQ(end, (std::vector<uint8_t>{0x80, 0x71, 0xFF, 0}));
}
