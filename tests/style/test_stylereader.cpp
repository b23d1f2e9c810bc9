/*
 * Checks StyleReader on style files that are built in memory, written to a scratch directory and,
 * for the failure cases, damaged byte by byte first. The tests follow the reader's order of calls:
 * open() picks slot, variation and chord variation, read() loads the header, tracks and patterns,
 * and the accessors are compared with what went into the fixture. Refusals are checked at the
 * stage where they belong, with the return value and the message both tested. The last tests reuse
 * one reader, to show that nothing of an earlier read stays behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "style/StyleReader.h"
#include "support/StyleFixture.h"

namespace {

// Each test gets a directory named after itself, so tests don't overwrite each other's files. Call
// it only while a test runs: outside one there is no current test info to take the name from.
std::string scratch(const std::string& name) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = std::filesystem::path(TEST_TMP_DIR) / "stylereader" / info->name();
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Without a name, repeated calls in one test write the same path again, so a loop over cases
// leaves only the latest file. The check is an EXPECT because gtest's ASSERT macros can't be used
// in a function that returns a value.
std::string written(const std::vector<uint8_t>& bytes, const std::string& name = "style.sty") {
    std::string path = scratch(name);
    EXPECT_TRUE(StyleFixture::writefile(path, bytes));
    return path;
}

// Gives an empty string when there are no messages, so it can be used in failure output without
// checking the count first.
std::string firstmessage(const StyleReader& r) {
    return r.messages().count() ? r.messages().item(0) : "";
}

// A style whose Var1 CV1 Drum track holds one 4/4 measure with one note.
StyleFixture onenote() {
    StyleFixture f;
    f.settrack(0, 0, 0, 0, TrackBytes().measure().note(0, 100, 96, 36).end());
    return f;
}

}  // namespace

// Each row starts from the same good file and differs in one thing: a changed byte, a shorter
// length or a slot number outside 0 to 3. A refusal therefore comes from that one difference.
TEST(StyleReaderOpen, RefusesWhatIsNoStyleFile) {
    std::vector<uint8_t> good = onenote().build();
    struct Case {
        const char* what;
        size_t position;  // byte to change, or npos
        int value;
        size_t cut;  // length to cut the file to, or npos
        int style;
        const char* message;
    };
    const size_t none = std::string::npos;
    const Case cases[] = {
        {"kind M", 4, 'M', none, 0, "style file is not a valid KORG i3 style"},
        {"kind I", 4, 'I', none, 0, "style file is not a valid KORG i3 style"},
        {"kind 0", 4, 0, none, 0, "style file is not a valid KORG i3 style"},
        {"no KORG", 0, 'k', none, 0, "style file is not a valid KORG i3 style"},
        {"byte 6 not 4", 6, 3, none, 0, "style file is not a valid KORG i3 style"},
        {"15 bytes", none, 0, 15, 0, "style file is not a valid KORG i3 style"},
        {"31 bytes", none, 0, 31, 0, "style file is not a valid KORG i3 style"},
        {"size directory cut", none, 0, 90, 0, "style file is not a valid KORG i3 style"},
        {"size directory beyond the end", 27, 0x7F, none, 0, "style file is not a valid KORG i3 style"},
        {"empty file", none, 0, 0, 0, "style file is not a valid KORG i3 style"},
        {"style 4", none, 0, none, 4, "style number not existing"},
        {"style -1", none, 0, none, -1, "style number not existing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        if (c.position != none) {
            ASSERT_TRUE(StyleFixture::poke8(bytes, c.position, c.value));
        }
        if (c.cut != none) bytes.resize(c.cut);
        StyleReader r;
        EXPECT_FALSE(r.open(written(bytes), c.style, 0, 0));
        // Exactly one message: a file that fails an early check must not collect complaints from
        // later ones.
        ASSERT_EQ(r.messages().count(), 1);
        EXPECT_STREQ(r.messages().item(0), c.message);
    }
    {
        std::vector<uint8_t> bytes = good;
        // The counterpart to the refused kinds above: another value in the same byte 4 that open()
        // does accept.
        StyleFixture::poke8(bytes, 4, '<');
        StyleReader r;
        EXPECT_TRUE(r.open(written(bytes), 0, 0, 0));
        EXPECT_EQ(r.kind(), StyleReader::stylekind);
    }
    // One reader goes through four failing opens. Its first message is the newest reason each
    // time, so open() has to drop the messages of the attempt before.
    StyleReader r;
    EXPECT_FALSE(r.open("", 0, 0, 0));
    EXPECT_EQ(firstmessage(r), "no style filename given");
    EXPECT_FALSE(r.open(scratch("missing.sty"), 0, 0, 0));
    EXPECT_EQ(firstmessage(r), "cannot find style file");
    // Variation and chord variation count from 0, so 4 and 2 are Intro1 and CV3. The file itself
    // is good; only the choice of variant is refused.
    EXPECT_FALSE(r.open(written(good), 0, 4, 2));
    EXPECT_EQ(r.messages().count(), 1) << "no variant Intro1 CV3";
    EXPECT_FALSE(r.read()) << "a failed open leaves nothing to read";
}

TEST(StyleReaderOpen, SlotOffsetsAddUpTheSizesBefore) {
    StyleFixture f;
    // 832 bytes of track data on top of the 1168 a slot takes without any make 2000.
    f.settrack(1, 0, 0, 0, std::vector<uint8_t>(832, 0x80), 0);  // slot 1 becomes 2000 bytes
    ASSERT_EQ(f.stylesize(1), 2000u);
    std::string path = written(f.build());
    // The slots start at 96, 1264, 3264 and 4432. Only slot 1 has grown, so a reader that assumed
    // equal sizes would still find slots 0 and 1 and go wrong from slot 2 on.
    const uint64_t expected[] = {96, 96 + 1168, 96 + 1168 + 2000, 4432};
    for (int slot = 0; slot < 4; ++slot) {
        StyleReader r;
        ASSERT_TRUE(r.open(path, slot, 0, 0)) << firstmessage(r);
        EXPECT_EQ(r.styleoffset(), expected[slot]);
    }
}

TEST(StyleReaderRead, HeaderFieldsOfTheSelectedVariant) {
    StyleFixture f = onenote();
    f.setname(2, "Ballad  ");
    StyleHeader& h = f.header(2);
    // Tempo is stored less 30: the byte holds 40 and tempo() gives 70.
    h.tempo = 70 - 30;
    h.meter = 18;
    // One bit per track, counted from bit 0: 0x04 is track 2 and 0x20 is track 5, while track 3
    // stays clear.
    h.retrigger = 0x04 | 0x20 | 0x01;
    // The four entries belong to tracks 2 to 5 and are stored one lower than they are read: 0, 7,
    // 11, 3 come back as 1, 8, 12, 4.
    h.wrap = {0, 7, 11, 3};
    // Bit 4 stands for track 4; bit 3 is clear, so track 3 must read as false.
    h.tension = 0x10 | 0x01;
    for (int t = 0; t < 6; ++t) {
        h.trackprogram[t] = static_cast<uint8_t>(10 + t);
        h.trackbank[t] = static_cast<uint8_t>(t);
        h.trackvolume[t] = static_cast<uint8_t>(100 + t);
        h.trackpan[t] = static_cast<uint8_t>(5 * t);
    }
    h.variantkey[variantindex(5, 1)] = 19;
    h.variantmeasures[variantindex(5, 1)] = 2;
    for (int c = 0; c < 20; ++c) h.chordmap[5][c] = static_cast<uint8_t>(c % 2);
    // The same value 4 goes into Var1's map, where it is in range. That shows the limit depends on
    // the variation and isn't one fixed number.
    h.chordmap[0][3] = 4;
    h.chordmap[5][3] = 4;  // beyond Intro2's CV2: read as CV1
    f.settrack(2, 5, 1, 4, TrackBytes().measure().note(0, 100, 10, 60).measure().end());
    std::string path = written(f.build());

    StyleReader r;
    ASSERT_TRUE(r.open(path, 2, 5, 1));
    ASSERT_TRUE(r.read()) << firstmessage(r);
    EXPECT_FALSE(r.isempty());
    EXPECT_EQ(r.stylename(), "Ballad  ");
    EXPECT_EQ(r.tempo(), 70);
    EXPECT_EQ(r.meter(), 18);
    EXPECT_TRUE(r.retrigger(2));
    EXPECT_FALSE(r.retrigger(3));
    EXPECT_TRUE(r.retrigger(5));
    EXPECT_EQ(r.wrap(2), 1);
    EXPECT_EQ(r.wrap(3), 8);
    EXPECT_EQ(r.wrap(4), 12);
    EXPECT_EQ(r.wrap(5), 4);
    EXPECT_FALSE(r.tension(3));
    EXPECT_TRUE(r.tension(4));
    for (int t = 0; t < 6; ++t) {
        EXPECT_EQ(r.trackprogram(t), 10 + t);
        EXPECT_EQ(r.trackbank(t), t);
        EXPECT_EQ(r.trackvolume(t), 100 + t);
        EXPECT_EQ(r.trackpan(t), 5 * t);
    }
    EXPECT_EQ(r.variantkey(), 19);
    EXPECT_EQ(r.variantmeasures(), 2);
    for (int c = 0; c < 20; ++c) EXPECT_EQ(r.chordmap(c), c == 3 ? 0 : c % 2) << c;
    EXPECT_EQ(r.track(4).measures(), 2);
    // Measure, note, measure and end are four events of 4 bytes each.
    EXPECT_EQ(r.track(4).length(), 16u);
    for (int t : {0, 1, 2, 3, 5}) EXPECT_FALSE(r.track(t).hasdata()) << t;

    // A second reader on the same slot, as the chord map and the measure count belong to the
    // variant chosen in open().
    StyleReader var1;
    ASSERT_TRUE(var1.open(path, 2, 0, 0));
    var1.read();
    EXPECT_EQ(var1.chordmap(3), 4) << "Var1 has six chord variations";
    EXPECT_EQ(var1.variantmeasures(), 0) << "Var1 CV1 of slot 2 has no track data";
}

TEST(StyleReaderRead, EmptyStyleKeepsItsHeader) {
    StyleFixture f;
    f.setname(0, "Nothing");
    f.header(0).tempo = 90;
    // The header claims 4 measures for a variant without track data. The reader must give 0, as
    // checked below.
    f.header(0).variantmeasures[0] = 4;
    StyleReader r;
    ASSERT_TRUE(r.open(written(f.build()), 0, 0, 0));
    // read() returns false for an empty style too, so callers need isempty() to tell it from a
    // damaged one. The header fields are filled in either way.
    EXPECT_FALSE(r.read());
    EXPECT_TRUE(r.isempty());
    ASSERT_EQ(r.messages().count(), 1);
    EXPECT_STREQ(r.messages().item(0), "style is empty");
    EXPECT_EQ(r.stylename(), "Nothing");
    EXPECT_EQ(r.tempo(), 120);
    EXPECT_EQ(r.variantmeasures(), 0);
}

TEST(StyleReaderRead, VariantWithoutDataWhileOthersHaveSome) {
    StyleFixture f = onenote();
    // Again a measure count with no data behind it, but here another variant has a track. The
    // style isn't empty, so read() succeeds and only this variant reads as having 0 measures.
    f.header(0).variantmeasures[variantindex(1, 2)] = 3;
    StyleReader r;
    ASSERT_TRUE(r.open(written(f.build()), 0, 1, 2));
    ASSERT_TRUE(r.read());
    EXPECT_FALSE(r.isempty());
    for (int t = 0; t < 6; ++t) EXPECT_FALSE(r.track(t).hasdata());
    EXPECT_EQ(r.variantmeasures(), 0);
}

TEST(StyleReaderRead, LoadsOnlyTheVariantsTracksAndTheirPatterns) {
    StyleFixture f;
    f.settrack(0, 0, 0, 0, TrackBytes().measure().note(0, 100, 10, 36).end());
    f.settrack(0, 0, 1, 0, TrackBytes().measure().note(0, 100, 10, 38).end());
    // Four measures: pattern 4 twice, pattern 120, which is past the last pattern 99, and one held
    // in the track itself. The bad reference still counts as a measure.
    f.settrack(0, 0, 1, 2, TrackBytes().reference(4, 0xC0).reference(4, 0x80).reference(120).measure(18).end());
    f.settrack(0, 0, 1, 5, TrackBytes().reference(6).end());
    f.setpattern(0, 4, TrackBytes().measure(19).note(0, 90, 10, 40).measure(19).end());
    // No track refers to pattern 5, so its data must not be loaded, though its meter from the
    // pattern table must be.
    f.setpattern(0, 5, TrackBytes().measure(37).end(), 37);
    f.setpattern(0, 6, TrackBytes().measure(18).note(0, 90, 10, 41).end());
    StyleReader r;
    ASSERT_TRUE(r.open(written(f.build()), 0, 0, 1));
    ASSERT_TRUE(r.read()) << firstmessage(r);
    EXPECT_EQ(r.track(0).data(), TrackBytes().measure().note(0, 100, 10, 38).end().bytes());
    EXPECT_EQ(r.track(2).measures(), 4);
    EXPECT_EQ(r.track(5).measures(), 1);
    // The longest track decides: track 2 has four measures, tracks 0 and 5 have one each.
    EXPECT_EQ(r.variantmeasures(), 4);
    for (int p = 0; p < 100; ++p) {
        bool used = p == 4 || p == 6;
        EXPECT_EQ(r.patternused(p), used) << p;
        EXPECT_EQ(r.pattern(p).hasdata(), used) << p;
    }
    EXPECT_EQ(r.pattern(4).measures(), 2);
    EXPECT_EQ(r.pattern(5).meter(), 37) << "pattern table read for every pattern";
    // Measures count from 0, so measure 1 is the track's second reference to pattern 4. The
    // location points into the pattern's block, not the track's.
    MeasureLocation m1 = r.findmeasure(2, 1);
    ASSERT_TRUE(m1.found());
    EXPECT_EQ(m1.block, &r.pattern(4));
    EXPECT_FALSE(r.findmeasure(2, 2).found()) << "pattern 120 does not exist";
    EXPECT_EQ(r.findmeasure(2, 3).metercode(), 18);
    EXPECT_EQ(r.findmeasure(5, 0).block, &r.pattern(6));
}

TEST(StyleReaderRead, PatternEntryBelowTheRunningOffset) {
    StyleFixture f = onenote();
    std::vector<uint8_t> bytes = f.build();
    // The track data ends at 1168 + 12 = 1180. The entry below is set to 1179, so the end offsets
    // would run backwards there.
    int end = 1168 + 12;  // one track of three events
    // Pattern 40, not used by any track, ends one byte before the track data does.
    ASSERT_TRUE(StyleFixture::poke16(bytes, f.offsetentryposition(0, 217 + 40), end - 1));
    StyleReader r;
    // The chosen variant has no data and doesn't use pattern 40. The read must fail all the same,
    // since the offset table is checked as a whole.
    ASSERT_TRUE(r.open(written(bytes), 0, 3, 0));
    EXPECT_FALSE(r.read());
    EXPECT_FALSE(r.isempty());
    ASSERT_EQ(r.messages().count(), 1);
    EXPECT_STREQ(r.messages().item(0), "style file has invalid offset table");
}

TEST(StyleReaderRead, RefusesDataOutsideTheStyleOrTheFile) {
    StyleFixture f = onenote();
    f.setpattern(0, 1, TrackBytes().measure().end());
    f.settrack(0, 0, 0, 1, TrackBytes().reference(1).end());
    const std::vector<uint8_t> good = f.build();
    const size_t size = f.stylesize(0);
    struct Case {
        const char* what;
        // Entry 0 is where the data starts, the entries from 1 on are track ends, and 217 + p is
        // the end of pattern p.
        int entry;  // offset table entry to change, or -1
        int value;
        int sizevalue;  // slot 0 size to store, or -1
        size_t cut;     // file length, or npos
        const char* start;
    };
    const size_t none = std::string::npos;
    // Sizes are tried on both sides: 1000 is less than the 1168 of an empty slot, and 0xFFFF
    // reaches past the end of the file. The first cut takes off just the last byte of the slot's
    // data.
    const Case cases[] = {
        {"track end beyond the style", 1, static_cast<int>(size) + 4, -1, none, "style file has invalid offset table"},
        {"selected track beyond the style", 2, 0xFFFF, -1, none, "style file has invalid offset table"},
        {"pattern end beyond the style", 217 + 99, static_cast<int>(size) + 1, -1, none,
         "style file has invalid offset table"},
        {"data start beyond the style", 0, 0xFFF0, -1, none, "style file has invalid offset table"},
        {"size shorter than the header", -1, 0, 1000, none, "style file has invalid size directory"},
        {"file ends inside the data", -1, 0, -1, 96 + size - 1, "style file is truncated"},
        {"file ends inside the header", -1, 0, -1, 96 + 600, "style file is truncated"},
        {"file ends before the style", -1, 0, -1, 96, "style file is truncated"},
        {"size larger than the file", -1, 0, 0xFFFF, none, "style file is truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        if (c.entry >= 0) {
            ASSERT_TRUE(StyleFixture::poke16(bytes, f.offsetentryposition(0, c.entry), c.value));
        }
        if (c.sizevalue >= 0) {
            ASSERT_TRUE(StyleFixture::poke16(bytes, StyleFixture::sizeentryposition(0) + 4, c.sizevalue));
        }
        if (c.cut != none) bytes.resize(c.cut);
        std::string path = written(bytes);
        // Chord variation 0 has the tracks and 1 has none. Both must be refused alike, so the
        // result doesn't depend on whether the damaged part would be used.
        for (int chordvariation : {0, 1}) {
            StyleReader r;
            // open() accepts all of these files; the damage is reported by read().
            ASSERT_TRUE(r.open(path, 0, 0, chordvariation)) << firstmessage(r);
            EXPECT_FALSE(r.read());
            EXPECT_FALSE(r.isempty());
            ASSERT_EQ(r.messages().count(), 1);
            // rfind with position 0 only matches at the start, so the message may go on with
            // details after the expected words.
            EXPECT_EQ(firstmessage(r).rfind(c.start, 0), 0u) << firstmessage(r);
            EXPECT_FALSE(r.writemidi(scratch("out.mid"), "i3")) << "nothing to convert after a refused read";
            EXPECT_FALSE(std::filesystem::exists(scratch("out.mid")));
        }
    }
}

TEST(StyleReaderRead, MeasureCountStopsAtTheEndEvent) {
    StyleFixture f;
    // Bytes after the end event are not part of the track.
    f.settrack(0, 0, 0, 3, TrackBytes().measure().measure().end().measure().measure(), 2);
    StyleReader r;
    ASSERT_TRUE(r.open(written(f.build()), 0, 0, 0));
    ASSERT_TRUE(r.read());
    EXPECT_EQ(r.track(3).measures(), 2);
    // Index 2 would be the third measure, which lies behind the end event.
    EXPECT_FALSE(r.findmeasure(3, 2).found());
}

TEST(StyleReaderRead, ResetGivesAFreshReader) {
    std::string path = written(onenote().build());
    StyleReader r;
    ASSERT_TRUE(r.open(path, 0, 0, 0));
    ASSERT_TRUE(r.read());
    EXPECT_TRUE(r.track(0).hasdata());
    // After reset() the reader has forgotten its file, so read() fails until open() is called
    // again.
    r.reset();
    EXPECT_FALSE(r.track(0).hasdata());
    EXPECT_EQ(r.path(), "");
    EXPECT_FALSE(r.read());
    ASSERT_TRUE(r.open(path, 0, 0, 0));
    EXPECT_TRUE(r.read());
}

TEST(StyleReaderRead, ChosenVariantReadsAsAFreshOpen) {
    // Variant (0, 1) refers to two patterns; (0, 0) to none: what the first read leaves must not
    // show in the second, and the file is not read again.
    StyleFixture f;
    f.settrack(0, 0, 0, 0, TrackBytes().measure().note(0, 100, 10, 36).end());
    f.settrack(0, 0, 1, 2, TrackBytes().reference(4, 0xC0).reference(4, 0x80).measure(18).end());
    f.setpattern(0, 4, TrackBytes().measure(19).note(0, 90, 10, 40).measure(19).end());
    const std::string path = written(f.build());
    StyleReader reused;
    ASSERT_TRUE(reused.open(path, 0, 0, 1));
    ASSERT_TRUE(reused.read()) << firstmessage(reused);
    // Makes sure the first read did load pattern 4; otherwise finding it unused later would prove
    // nothing.
    ASSERT_TRUE(reused.patternused(4));
    // With the file gone, the second read can succeed only from what the reader already holds in
    // memory.
    std::filesystem::remove(path);
    ASSERT_TRUE(reused.choosevariant(0, 0));
    ASSERT_TRUE(reused.read()) << firstmessage(reused);
    EXPECT_EQ(reused.variation(), 0);
    EXPECT_EQ(reused.chordvariation(), 0);
    EXPECT_EQ(reused.track(0).data(), TrackBytes().measure().note(0, 100, 10, 36).end().bytes());
    EXPECT_FALSE(reused.track(2).hasdata());
    EXPECT_FALSE(reused.patternused(4));
    EXPECT_FALSE(reused.pattern(4).hasdata());

    // Variation 5 has only two chord variations, so index 3 doesn't exist. The refusal also ends
    // the use of the style that was open, and a new open() is needed.
    EXPECT_FALSE(reused.choosevariant(5, 3));
    EXPECT_EQ(firstmessage(reused), "variant not existing: variation 5, chord variation 3");
    EXPECT_FALSE(reused.read()) << "a refused variant leaves no file open";
    // Without an earlier open() there is nothing to choose from, and the message says so even
    // though variant (0, 0) itself would be valid.
    StyleReader fresh;
    EXPECT_FALSE(fresh.choosevariant(0, 0));
    EXPECT_EQ(firstmessage(fresh), "no style file open");
}
