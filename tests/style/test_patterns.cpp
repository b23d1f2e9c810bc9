/*
 * Fills a StyleBuilder with one-note measures, in which the key number stands for the content, and
 * checks how repeated measures become shared patterns and what is written for the style. Some
 * tests call findpatterns or countruns directly and read the pattern numbers left in the track
 * lists. Others go through write, which runs writedata on a temporary file and returns the success
 * flag, the changed header and the bytes. Header offsets count from the start of the style, so the
 * data begins at 1168.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "style/StyleBuilder.h"
#include "style/StyleCursor.h"
#include "style/StyleEvent.h"
#include "style/StyleHeader.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

// Gives measure m of a list one note whose key tells the measures apart; key < 0 leaves it empty.
void fill(StyleBuilder& b, int variant, int track, const std::vector<int>& keys, int meter = 19) {
    MeasureList& list = b.tracklist(variant, track);
    list.ensuremeasures(static_cast<uint32_t>(keys.size()));
    for (uint32_t m = 0; m < keys.size(); ++m) {
        list.block(m)->meter_ = static_cast<uint8_t>(meter);
        // The notes differ in nothing but the key, so equal keys under the same meter make
        // measures that match.
        if (keys[m] >= 0) list.addevent(m, StyleEvent::makenote(0, 100, 96, keys[m]));
    }
}

struct Written {
    bool ok = false;
    StyleHeader header;
    std::vector<uint8_t> data;
};

// The header comes in by value, so a caller's copy stays as it was while writedata fills in this
// one; it is copied into the result after the call for that reason.
Written write(StyleBuilder& b, StyleHeader header = StyleHeader::empty()) {
    Written w;
    std::FILE* f = std::tmpfile();
    w.ok = b.writedata(f, header);
    w.header = header;
    // The stream is read after being written, which the C library allows only after a
    // repositioning call such as this one.
    std::rewind(f);
    int c;
    while ((c = std::fgetc(f)) != EOF) w.data.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return w;
}

// Pattern (or -1) and position of every measure of a list.
std::vector<std::pair<int, int>> references(const StyleBuilder& b, int variant, int track) {
    std::vector<std::pair<int, int>> out;
    const MeasureList& list = b.tracklist(variant, track);
    for (uint32_t m = 0; m < list.count(); ++m) out.emplace_back(list.block(m)->pattern_, list.block(m)->patternpos_);
    return out;
}

using Refs = std::vector<std::pair<int, int>>;

}  // namespace

TEST(Patterns, NoSharedMeasureNoPattern) {
    StyleBuilder b;
    fill(b, 0, 0, {36, 38});
    fill(b, 1, 0, {40});
    const Written w = write(b);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(b.patterncount(), 0);
    // Entry 0 and the 216 entries after it bound the 36 x 6 track lists, and the 100 entries from
    // 217 on are the ends of the patterns. With no pattern these all repeat the end of the lists.
    const uint16_t trackend = w.header.offsettable[216];
    EXPECT_EQ(trackend, 1168 + w.data.size());
    for (int p = 0; p < stylepatterns; ++p) {
        EXPECT_EQ(w.header.patternmeter[p], 19);
        EXPECT_EQ(w.header.patternmeasures[p], 0);
        EXPECT_EQ(w.header.offsettable[217 + p], trackend);
    }
}

TEST(Patterns, TwoMeasureGrooveInTwoVariantsBecomesOnePattern) {
    StyleBuilder b;
    fill(b, variantindex(0, 0), 0, {36, 38});
    fill(b, variantindex(1, 0), 0, {36, 38});
    const Written w = write(b);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(b.patterncount(), 1);
    EXPECT_EQ(w.header.patternmeasures[0], 2);
    EXPECT_EQ(w.header.patternmeter[0], 19);
    // Var1 CV1 Drum: two references and the end event; the same for Var2 CV1; then pattern 0 inline.
    const std::vector<uint8_t> reference = {0, 0x60, 0, 0xC0 | 19, 1, 0x60, 0, 0x80 | 19, 0x80, 0x71, 1, 0};
    // Each variant takes twelve bytes: two references of four bytes and an end event whose third
    // byte is the measure count less one. 0xC0 marks the start of a run and 0x80 its continuation,
    // with the meter 19 in the low bits. The pattern adds 20 bytes, which gives the ends 12, 24
    // and 44 checked below.
    std::vector<uint8_t> expected = reference;
    expected.insert(expected.end(), reference.begin(), reference.end());
    const std::vector<uint8_t> pattern = {0, 0x60, 0, 19,   0,  0xE4, 96,   72,   1, 0x60,
                                          0, 19,   0, 0xE4, 96, 76,   0x80, 0x71, 1, 0};
    expected.insert(expected.end(), pattern.begin(), pattern.end());
    EXPECT_EQ(w.data, expected);
    EXPECT_EQ(w.header.offsettable[1], 1168 + 12);
    for (int entry = 2; entry <= 36; ++entry)
        EXPECT_EQ(w.header.offsettable[entry], 1168 + 12) << "empty lists repeat the running end";
    EXPECT_EQ(w.header.offsettable[1 + 36], 1168 + 24) << "Var2 CV1 Drum is list 36";
    EXPECT_EQ(w.header.offsettable[216], 1168 + 24);
    EXPECT_EQ(w.header.offsettable[217], 1168 + 44);
    EXPECT_EQ(w.header.offsettable[316], 1168 + 44);
}

TEST(Patterns, SearchTable) {
    struct List {
        int variant, track;
        std::vector<int> keys;
    };
    struct Case {
        const char* what;
        std::vector<List> lists;
        int patterns;
        std::vector<int> patternlengths;
        std::vector<Refs> refs;  // per list in the order given
    };
    // The expected lengths follow from the counts: a run grows while it still occurs as often as
    // its first measure. With {1, 2}, {1, 2} and {1}, measure 1 occurs three times but the pair
    // twice, so pattern 0 stops at one measure and measure 2 gets pattern 1. The ten shared
    // measures occur twice at each length, so the limit of eight splits them into 8 and 2.
    const Case cases[] = {
        {"a measure that occurs once stays", {{0, 0, {36}}, {1, 0, {37}}}, 0, {}, {{{-1, 0}}, {{-1, 0}}}},
        {"empty measures are never shared", {{0, 0, {-1, -1}}, {1, 0, {-1}}}, 0, {}, {{{-1, 0}, {-1, 0}}, {{-1, 0}}}},
        {"A in three places, A B in two: the pattern holds A alone",
         {{0, 0, {1, 2}}, {1, 0, {1, 2}}, {2, 0, {1}}},
         2,
         {1, 1},
         {{{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}, {{0, 0}}}},
        {"repeated measure inside one list", {{0, 2, {5, 5, 5}}}, 1, {1}, {{{0, 0}, {0, 0}, {0, 0}}}},
        {"a run is found in later lists of other tracks and in earlier variants",
         {{3, 1, {7, 8, 9}}, {0, 4, {6, 7, 8, 9}}},
         1,
         {3},
         {{{0, 0}, {0, 1}, {0, 2}}, {{-1, 0}, {0, 0}, {0, 1}, {0, 2}}}},
        {"runs are at most eight measures",
         {{0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {1, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}},
         2,
         {8, 2},
         {{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {1, 0}, {1, 1}},
          {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {1, 0}, {1, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StyleBuilder b;
        for (const List& l : c.lists) fill(b, l.variant, l.track, l.keys);
        b.findpatterns();
        EXPECT_EQ(b.patterncount(), c.patterns);
        for (size_t p = 0; p < c.patternlengths.size(); ++p)
            EXPECT_EQ(b.patternlist(static_cast<int>(p)).count(), static_cast<uint32_t>(c.patternlengths[p])) << p;
        for (size_t i = 0; i < c.lists.size(); ++i)
            EXPECT_EQ(references(b, c.lists[i].variant, c.lists[i].track), c.refs[i]) << "list " << i;
        // The search starts afresh: a second run gives the same result.
        b.findpatterns();
        EXPECT_EQ(b.patterncount(), c.patterns);
        for (size_t i = 0; i < c.lists.size(); ++i)
            EXPECT_EQ(references(b, c.lists[i].variant, c.lists[i].track), c.refs[i]) << "again, list " << i;
    }
}

TEST(Patterns, MeasuresOfDifferentMetersDoNotMatch) {
    StyleBuilder b;
    fill(b, 0, 0, {1}, 19);
    fill(b, 1, 0, {1}, 18);
    // Both measures hold the same note event, so the meter alone keeps them from matching.
    b.findpatterns();
    EXPECT_EQ(b.patterncount(), 0);
}

TEST(Patterns, CountRunsCountsEveryPlaceFromTheCurrentVariantOn) {
    StyleBuilder b;
    fill(b, 0, 0, {1, 2});
    fill(b, 2, 3, {9, 1, 2, 1});
    fill(b, 1, 0, {1, 2});
    std::array<uint32_t, StyleBuilder::maxrun + 1> counts{};
    // Called by hand because countruns is used here without findpatterns around it.
    b.hashmeasures();
    EXPECT_EQ(b.countruns(0, 0, 0, 8, counts), 2u);
    // Measure 1 is found at the start of variants 0 and 1 and at places 1 and 3 of variant 2,
    // which makes four. The pair 1, 2 begins at three of them, since place 3 is the last measure
    // of its list.
    EXPECT_EQ(counts[1], 4u);
    EXPECT_EQ(counts[2], 3u);
    // From variant 1 on, variant 0 is not counted.
    EXPECT_EQ(b.countruns(1, 0, 0, 8, counts), 2u);
    // The array was not cleared in between, so 3 instead of 4 also shows that countruns sets the
    // counts anew rather than adding to them.
    EXPECT_EQ(counts[1], 3u);
    EXPECT_EQ(counts[2], 2u);
    EXPECT_EQ(b.countruns(1, 0, 5, 8, counts), 0u);
}

TEST(Patterns, MaximumOfOneHundredPatterns) {
    // 110 distinct measures, each in two lists; the second list holds them in reverse order, so no
    // two of them recur side by side and every pattern is one measure long.
    std::vector<int> keys, reversed;
    for (int i = 0; i < 110; ++i) keys.push_back(i);
    reversed.assign(keys.rbegin(), keys.rend());
    StyleBuilder b;
    fill(b, 0, 0, keys);
    fill(b, 1, 0, reversed);
    const Written w = write(b);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(b.patterncount(), 100);
    for (int p = 0; p < stylepatterns; ++p) EXPECT_EQ(w.header.patternmeasures[p], 1) << p;
    const MeasureList& first = b.tracklist(0, 0);
    // The first list is searched in order, so measure m becomes pattern m until 100 are used, and
    // measures 100 to 109 stay inline. In the reversed list block 0 holds key 109 and block 109
    // holds key 0.
    for (uint32_t m = 0; m < 110; ++m) EXPECT_EQ(first.block(m)->pattern_, m < 100 ? static_cast<int>(m) : -1) << m;
    EXPECT_EQ(b.tracklist(1, 0).block(0)->pattern_, -1) << "measure 109 found no room";
    EXPECT_EQ(b.tracklist(1, 0).block(109)->pattern_, 0);
}

TEST(Patterns, StyleMeterIsTheMostCommonFirstMeter) {
    StyleBuilder none;
    EXPECT_EQ(none.stylemeter(), 19);
    StyleBuilder b;
    fill(b, 0, 0, {1}, 37);
    fill(b, 1, 0, {1}, 18);
    fill(b, 2, 0, {1}, 18);
    fill(b, 3, 0, {1}, 37);
    EXPECT_EQ(b.stylemeter(), 37) << "ties go to the first seen";
    fill(b, 4, 0, {1}, 18);
    EXPECT_EQ(b.stylemeter(), 18);
}

TEST(Patterns, HeaderFieldsWrittenBySerialisation) {
    StyleBuilder b;
    b.setstylename("Pop");
    b.settempo(97);
    b.setretrigger(2, true);
    b.setretrigger(4, true);
    b.setwrap(3, 0);
    b.setwrap(5, 11);
    b.settension(5, true);
    // Track 3 gets program 12 and, through controller 7, volume 77; controller 10 sets the pan of
    // track 1 to 0. What is not set takes the defaults in the table below, such as bank 2 for
    // tracks 0 and 1.
    b.addprogram(0, 3, 0, 0, 0, 0, 12);
    b.addcontrol(0, 3, 0, 0, 7, 77);
    b.addcontrol(0, 1, 0, 0, 10, 0);
    b.setchordmap(1, 3, 2);
    b.setchordmap(9, 19, 1);
    b.setvariantkey(35, 3, 1);
    fill(b, 35, 0, {1, 2, 3}, 18);
    b.finishvariant(35, [](uint32_t) { return 18; });

    // The replaced style's header: bytes this system does not interpret, and chord map entries no
    // file gave, must survive.
    StyleHeader old = StyleHeader::empty();
    old.unused10 = 0xAA;
    old.unused19.fill(0x55);
    for (auto& row : old.chordmap) row.fill(4);
    old.stylename.fill('x');
    // With all bits set beforehand, the checks below show that retrigger and tension are replaced
    // as a whole and not merged with the old bytes: retrigger ends as 4 + 16 = 20.
    old.retrigger = 0xFF;
    old.tension = 0xFF;
    const Written w = write(b, old);
    ASSERT_TRUE(w.ok);
    const StyleHeader& h = w.header;
    EXPECT_EQ(h.name(), "Pop");
    EXPECT_EQ(h.stylename[3], 0);
    EXPECT_EQ(h.stylename[9], 0);
    EXPECT_EQ(h.unused10, 0xAA);
    EXPECT_EQ(h.unused19[18], 0x55);
    EXPECT_EQ(h.tempo, 97 - 30);
    EXPECT_EQ(h.meter, 18);
    EXPECT_EQ(h.retrigger, (1 << 2) | (1 << 4));
    // The four wrap bytes belong to tracks 2 to 5. Tracks 3 and 5 were set to 0 and 11, and the
    // other two read the default 8.
    EXPECT_EQ(h.wrap, (std::array<uint8_t, 4>{8, 0, 8, 11}));
    EXPECT_EQ(h.tension, 1 << 5);
    struct Track {
        int program, bank, volume, pan;
    };
    const Track tracks[] = {{0, 2, 100, 31}, {0, 2, 100, 0},  {0, 0, 100, 31},
                            {12, 0, 77, 31}, {0, 0, 100, 31}, {0, 0, 100, 31}};
    for (size_t t = 0; t < 6; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(h.trackprogram[t], tracks[t].program);
        EXPECT_EQ(h.trackbank[t], tracks[t].bank);
        EXPECT_EQ(h.trackvolume[t], tracks[t].volume);
        EXPECT_EQ(h.trackpan[t], tracks[t].pan);
        // The defaults are written back into the builder.
        EXPECT_EQ(b.trackbank(static_cast<int>(t)), tracks[t].bank);
        EXPECT_EQ(b.trackpan(static_cast<int>(t)), tracks[t].pan);
    }
    EXPECT_EQ(h.variantkey[35], 19);
    EXPECT_EQ(h.variantmeasures[35], 3);
    EXPECT_EQ(h.variantmeasures[0], 0);
    EXPECT_EQ(h.chordmap[1][3], 2);
    EXPECT_EQ(h.chordmap[9][19], 1);
    EXPECT_EQ(h.chordmap[1][4], 4);
    EXPECT_EQ(h.chordmap[0][0], 4);
    EXPECT_EQ(h.offsettable[0], 1168);
    EXPECT_EQ(h.offsettable[316], 1168 + w.data.size());
}

TEST(Patterns, NoFilesGiveAnEmptyStyle) {
    StyleBuilder b;
    const Written w = write(b);
    ASSERT_TRUE(w.ok);
    EXPECT_TRUE(w.data.empty());
    EXPECT_EQ(w.header.meter, 19);
    for (int i = 0; i < stylevariants; ++i) EXPECT_EQ(w.header.variantmeasures[i], 0);
    for (int e = 0; e < styleoffsetentries; ++e) EXPECT_EQ(w.header.offsettable[e], 1168) << e;
    EXPECT_EQ(b.stylesize(), 1168u);
}

TEST(Patterns, StylesBeyondTheFormatAreRefusedBeforeWriting) {
    // 200 measures of 90 distinct notes: 72000 bytes of events.
    StyleBuilder big;
    // Each note of measure m is m + 1 units long, so no two measures are alike and sharing cannot
    // shrink the style. The latest end is 89 + 1 + 199 = 289, still inside a 4/4 measure of 384
    // units.
    for (uint32_t m = 0; m < 200; ++m)
        for (uint32_t n = 0; n < 90; ++n) big.addnote(0, 0, true, m, n, true, m, n + 1 + m, 100, static_cast<int>(n));
    const Written w = write(big);
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(w.data.empty());
    ASSERT_EQ(big.messages().count(), 1);
    EXPECT_EQ(std::string(big.messages().item(0)).rfind("style would take ", 0), 0u) << big.messages().item(0);
    EXPECT_NE(std::string(big.messages().item(0)).find("a style holds at most 65535"), std::string::npos);

    StyleBuilder longer;
    longer.extendvariant(24, 300, 0);
    longer.addnote(24, 2, true, 260, 0, true, 260, 10, 100, 40);
    EXPECT_EQ(longer.tracklist(24, 2).count(), 0u) << "the list does not grow past the limit";
    const Written l = write(longer);
    EXPECT_FALSE(l.ok);
    EXPECT_TRUE(l.data.empty());
    // Several calls above deal with the oversized variant, yet exactly one message results.
    ASSERT_EQ(longer.messages().count(), 1);
    EXPECT_EQ(std::string(longer.messages().item(0)),
              "Intro1 CV1 has more than 255 measures, a variant holds at most 255");

    // 255 measures are fine.
    StyleBuilder fits;
    fits.extendvariant(0, 255, 0);
    EXPECT_TRUE(write(fits).ok);
}
