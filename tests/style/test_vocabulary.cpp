/*
 * Pins down the numeric codes of the style format and the byte layouts built on them, from plain
 * lookups up to whole event blocks. The first tests check the vocabulary functions, mostly in both
 * directions, so that a code turned into a name or number leads back to the same code. The next
 * ones check four-byte events, the bounds-checked cursor and the header, which is encoded to bytes
 * and decoded again through that cursor. The last tests build event blocks with TrackBytes and let
 * findmeasure resolve measures, following references into a list of patterns.
 */
#include <gtest/gtest.h>

#include <set>

#include "style/EventBlock.h"
#include "style/StyleCursor.h"
#include "style/StyleEvent.h"
#include "style/StyleHeader.h"
#include "support/StyleFixture.h"
#include "vocabulary/StyleVocabulary.h"

// The first four variations have six chord variations each and the other six have two. The index
// is therefore 6 * variation + chord variation below 24, and 24 + 2 * (variation - 4) + chord
// variation from there: Intro2 CV2 is 24 + 2 * 1 + 1 = 27. Codes and names count from 1, the
// arguments from 0.
TEST(Vocabulary, VariantIndexOrderAndInverse) {
    struct Case {
        int variation, chordvariation, index;
        const char* code;
        const char* name;
    };
    const Case cases[] = {
        {0, 0, 0, "v11", "Var1 CV1"},    {0, 5, 5, "v16", "Var1 CV6"},     {1, 0, 6, "v21", "Var2 CV1"},
        {3, 5, 23, "v46", "Var4 CV6"},   {4, 0, 24, "i11", "Intro1 CV1"},  {4, 1, 25, "i12", "Intro1 CV2"},
        {5, 1, 27, "i22", "Intro2 CV2"}, {6, 1, 29, "e12", "Ending1 CV2"}, {7, 0, 30, "e21", "Ending2 CV1"},
        {8, 0, 32, "f11", "Fill1 CV1"},  {9, 1, 35, "f22", "Fill2 CV2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(variantindex(c.variation, c.chordvariation), c.index);
        EXPECT_EQ(indexvariation(c.index), c.variation);
        EXPECT_EQ(indexchordvariation(c.index), c.chordvariation);
        EXPECT_EQ(variantcode(c.variation, c.chordvariation), c.code);
        EXPECT_EQ(variantname(c.variation, c.chordvariation), c.name);
        // Both overloads must build the same name from prefix, code and extension, and the space
        // in the folder has to survive.
        const std::string file = std::string("my styles/sty1_") + c.code + ".mid";
        EXPECT_EQ(variantfilename("my styles/sty1_", c.variation, c.chordvariation), file);
        EXPECT_EQ(variantfilename("my styles/sty1_", c.index), file);
    }
    // Walking variation-major, chord variation-minor visits 0..35 once each.
    int expected = 0;
    for (int v = 0; v < stylevariations; ++v)
        for (int c = 0; c <= lastchordvariation(v); ++c) EXPECT_EQ(variantindex(v, c), expected++);
    // 4 * 6 + 6 * 2 = 36, so this constant has to change together with the variations or their
    // chord variations.
    EXPECT_EQ(expected, stylevariants);
}

// Lookups that return a number answer -1 outside their range, and those that return a name answer
// an empty string.
TEST(Vocabulary, OutOfRangeNamesAreNone) {
    // Intro1 stops at chord variation 1. Without a limit per variation the sum 24 + 2 would give
    // 26, which belongs to Intro2 CV1.
    EXPECT_EQ(variantindex(4, 2), -1);
    EXPECT_EQ(variantindex(10, 0), -1);
    EXPECT_EQ(variantindex(-1, 0), -1);
    EXPECT_EQ(indexvariation(36), -1);
    EXPECT_EQ(indexchordvariation(-1), -1);
    EXPECT_EQ(variationname(10), "");
    EXPECT_EQ(chordvariationname(6), "");
    EXPECT_EQ(variantname(0, 6), "");
    EXPECT_EQ(variantcode(10, 0), "");
    EXPECT_EQ(trackname(6), "");
    EXPECT_EQ(chordtypename(20), "");
    EXPECT_EQ(trackchannel(-1), -1);
    // Tracks occupy channels 9 to 14, so 8 and 15 are the nearest channels without a track.
    EXPECT_EQ(channeltrack(8), -1);
    EXPECT_EQ(channeltrack(15), -1);
}

TEST(Vocabulary, VariationsAndTracks) {
    const char* names[] = {"Var1", "Var2", "Var3", "Var4", "Intro1", "Intro2", "Ending1", "Ending2", "Fill1", "Fill2"};
    for (int v = 0; v < stylevariations; ++v) {
        EXPECT_EQ(variationname(v), names[v]);
        EXPECT_EQ(lastchordvariation(v), v < 4 ? 5 : 1);
    }
    const char* tracks[] = {"Drum", "Perc", "Bass", "Acc1", "Acc2", "Acc3"};
    for (int t = 0; t < styletracks; ++t) {
        EXPECT_EQ(trackname(t), tracks[t]);
        // Channels count from 0, so Drum sits on the one General MIDI calls channel 10.
        EXPECT_EQ(trackchannel(t), 9 + t);
        EXPECT_EQ(channeltrack(9 + t), t);
        // Drum and Perc have neither retrigger nor wrap, and Bass has both but no tension. The
        // limits 2 and 3 are the track numbers of Bass and Acc1.
        EXPECT_EQ(trackhasretrigger(t), t >= 2);
        EXPECT_EQ(trackhaswrap(t), t >= 2);
        EXPECT_EQ(trackhastension(t), t >= 3);
    }
}

TEST(Vocabulary, ChordTypeNames) {
    const char* names[] = {"Major", "M6",  "M7",  "M7b5", "sus4",  "sus2", "M7sus4", "minor", "m6",   "m7",
                           "m7b5",  "mM7", "7th", "7b5",  "7sus4", "dim",  "dimM7",  "aug",   "aug7", "augM7"};
    for (int c = 0; c < stylechordtypes; ++c) {
        EXPECT_EQ(chordtypename(c), names[c]);
        EXPECT_EQ(chordtypeofname(names[c]), c);
    }
    // Lookup by name is case sensitive, and it has to be, because M7 and m7 differ in case alone.
    EXPECT_EQ(chordtypeofname("major"), -1);
}

// A meter code keeps the numerator less one in its low four bits; 16 starts the quarters, 32 the
// eighths and 48 the sixteenths. So 37 = 32 + 5 is 6/8 and 54 = 48 + 6 is 7/16. Codes outside
// these ranges decode as 4/4.
TEST(Vocabulary, MeterCodes) {
    struct Case {
        int code, numerator, denominator;
    };
    // Quarter meters end at 9/4, code 24, so 25 and 31 already fall back to 4/4, while eighths and
    // sixteenths reach numerator 16.
    const Case decode[] = {{16, 1, 4},   {18, 3, 4}, {19, 4, 4}, {24, 9, 4},  {25, 4, 4},
                           {31, 4, 4},   {32, 1, 8}, {37, 6, 8}, {47, 16, 8}, {48, 1, 16},
                           {63, 16, 16}, {0, 4, 4},  {15, 4, 4}, {64, 4, 4},  {255, 4, 4}};
    for (const Case& c : decode) {
        SCOPED_TRACE(c.code);
        Meter m = metersignature(c.code);
        EXPECT_EQ(m.numerator, c.numerator);
        EXPECT_EQ(m.denominator, c.denominator);
    }
    EXPECT_EQ(metercode(4, 4), 19);
    EXPECT_EQ(metercode(3, 4), 18);
    EXPECT_EQ(metercode(6, 8), 37);
    EXPECT_EQ(metercode(7, 16), 54);
    // Halves and thirty-seconds have no code and encode as 19, which is 4/4, so such a meter is
    // lost on a round trip.
    EXPECT_EQ(metercode(3, 2), 19);
    EXPECT_EQ(metercode(5, 32), 19);
    // A quarter note is 192 ticks but 96 units: 6/8 is 6 * 96 = 576 ticks and 6 * 48 = 288 units.
    EXPECT_EQ(measureticks(4, 4), 768);
    EXPECT_EQ(measureticks(6, 8), 576);
    EXPECT_EQ(measureticks(3, 4), 576);
    EXPECT_EQ(measureticks(7, 16), 336);
    EXPECT_EQ(measureunits(4, 4), 384);
    EXPECT_EQ(measureunits(6, 8), 288);
}

TEST(Vocabulary, KeyCodes) {
    // tonic -> sharps of the major key on that tonic
    const int sharps[] = {0, 7, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5};
    // A key code is twice the tonic, counted in semitones from C, plus 1 for minor. Each tonic has
    // one spelling, so tonic 1 is C# with seven sharps, not a key with five flats.
    for (int tonic = 0; tonic < 12; ++tonic) {
        EXPECT_EQ(keysharps(2 * tonic), sharps[tonic]);
        EXPECT_EQ(keysharps(2 * tonic + 1), sharps[tonic]) << "minor keeps the tonic's signature";
        EXPECT_FALSE(keyisminor(2 * tonic));
        EXPECT_TRUE(keyisminor(2 * tonic + 1));
        EXPECT_EQ(keycodeofsignature(sharps[tonic], false), 2 * tonic);
        EXPECT_EQ(keycodeofsignature(sharps[tonic], true), 2 * tonic + 1) << "a key survives the round trip";
    }
    EXPECT_EQ(keysharps(19), 3);  // A minor: three sharps
    EXPECT_EQ(keysharps(24), 0);  // invalid code counts as C
    EXPECT_EQ(keysharps(255), 0);
    // Signatures below -4 are not in the table and go to the same-sounding sharp key, twelve
    // fifths up: -7 + 12 = 5 sharps is tonic 11, code 22.
    EXPECT_EQ(keycodeofsignature(-7, false), 22);  // B
    EXPECT_EQ(keycodeofsignature(-6, false), 12);  // F#
    EXPECT_EQ(keycodeofsignature(-5, false), 2);   // C#
    EXPECT_EQ(keycodeofsignature(0, true), 1);     // A minor read back keeps the relative major's tonic
    // Nine sharps lie outside the range of -7 to 7 and give code 0, C major.
    EXPECT_EQ(keycodeofsignature(9, false), 0);
}

// Thirty-one indexes spread over MIDI pan 0 to 127, with index 15 at the centre value 64. From
// index 31 on the style sets no pan of its own, which is reported as -1.
TEST(Vocabulary, PanTable) {
    const int values[] = {0,  4,  8,  13, 17, 21, 25, 30, 34,  38,  42,  47,  51,  55,  59, 64,
                          68, 72, 76, 80, 85, 89, 93, 97, 102, 106, 110, 114, 119, 123, 127};
    for (int i = 0; i < 31; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(panvalue(i), values[i]);
        EXPECT_TRUE(ispantablevalue(values[i]));
        EXPECT_EQ(panindexofvalue(values[i]), i);
    }
    EXPECT_EQ(panvalue(31), -1);
    EXPECT_EQ(panvalue(200), -1);
    // -1 counts as a table value because index 31 decodes to it. The way back yields 31, so a
    // stored 200 would not be restored.
    EXPECT_TRUE(ispantablevalue(-1));
    EXPECT_EQ(panindexofvalue(-1), 31);
    // Values beside a table entry are refused, not rounded to the nearest index.
    for (int v : {1, 63, 65, 126, 128, -2}) {
        EXPECT_FALSE(ispantablevalue(v)) << v;
        EXPECT_EQ(panindexofvalue(v), -1) << v;
    }
    struct Label {
        int index;
        const char* text;
    };
    // Left labels show 15 - index and right labels index - 15, so 1 is L14 and 30 is R15.
    const Label labels[] = {{0, "L15"},  {1, "L14"},  {14, "L1"},  {15, "CNT"}, {16, "R1"},
                            {30, "R15"}, {31, "PRG"}, {32, "PRG"}, {255, "PRG"}};
    for (const Label& l : labels) EXPECT_EQ(panlabel(l.index), l.text) << l.index;
}

// The second byte of a note holds three things: the top bit marks a note, the low bit is bit 8 of
// the start, and the bits between are the velocity. 0x30 with 0xE5 gives start 0x130 = 304 and
// velocity 0xE5 & 0x7E = 100. In the last byte 0x78 >> 1 is key 60, and the low bit adds 256 to
// the length.
TEST(StyleEventBytes, DecodesFieldsOfEveryKind) {
    StyleEvent n(0x30, 0xE5, 0x60, 0x78);
    EXPECT_EQ(n.kind(), StyleEvent::note);
    EXPECT_EQ(n.notestart(), 304);
    EXPECT_EQ(n.velocity(), 100);
    EXPECT_EQ(n.notelength(), 96);
    EXPECT_EQ(n.key(), 60);
    EXPECT_EQ(StyleEvent(0x30, 0xE5, 0x60, 0x79).notelength(), 352);

    struct Case {
        uint8_t b1;
        StyleEvent::Kind kind;
    };
    // With the top bit clear, the high nibble of the second byte selects the kind. Bit 0 must not
    // matter, since it is bit 8 of the offset, so 0x21 is still channel pressure.
    const Case kinds[] = {
        {0x00, StyleEvent::invalid}, {0x10, StyleEvent::pitchbend}, {0x21, StyleEvent::channelpressure},
        {0x30, StyleEvent::program}, {0x41, StyleEvent::control},   {0x50, StyleEvent::polypressure},
        {0x60, StyleEvent::measure}, {0x71, StyleEvent::end},       {0x80, StyleEvent::note},
        {0xFF, StyleEvent::note},    {0x0F, StyleEvent::invalid}};
    for (const Case& c : kinds) EXPECT_EQ(StyleEvent(0, c.b1, 0, 0).kind(), c.kind) << int(c.b1);

    // The last byte of a measure event is shared: the top two bits are the reference kind, the low
    // six the meter code.
    StyleEvent m(3, 0x60, 7, 0xC0 | 37);
    EXPECT_EQ(m.measureposition(), 3);
    EXPECT_EQ(m.pattern(), 7);
    EXPECT_EQ(m.referencekind(), 0xC0);
    EXPECT_EQ(m.metercode(), 37);
    // The end event stores the measure count less one, low byte first: 0x03FF + 1 = 1024.
    EXPECT_EQ(StyleEvent(0x80, 0x71, 0xFF, 0x03).endmeasures(), 1024);
    EXPECT_EQ(StyleEvent(0x05, 0x11, 0x7F, 0x40).offset(), 261);
    // A bend is stored as two seven-bit halves, low half first: 127 + 128 * 64 = 8319.
    EXPECT_EQ(StyleEvent(0x05, 0x11, 0x7F, 0x40).bendvalue(), 0x7F + 128 * 0x40);
}

TEST(StyleEventBytes, MakersLayBytesOut) {
    using B = std::array<uint8_t, 4>;
    // The start position takes the lowest bit of the velocity byte, so an odd velocity drops by
    // one: 101 becomes 100 and the byte is 0x80 | 0x64 | 1 = 0xE5.
    EXPECT_EQ(StyleEvent::makenote(304, 101, 352, 60).bytes(), (B{0x30, 0xE5, 0x60, 0x79}));
    EXPECT_EQ(StyleEvent::makenote(510, 0, 510, 127).bytes(), (B{0xFE, 0x81, 0xFE, 0xFF}));
    EXPECT_EQ(StyleEvent::makechannel(StyleEvent::controlcommand, 300, 7, 100).bytes(), (B{0x2C, 0x41, 7, 100}));
    EXPECT_EQ(StyleEvent::makepitchbend(0, 8192).bytes(), (B{0, 0x10, 0x00, 0x40}));
    EXPECT_EQ(StyleEvent::makemeasure(2, 9, 0x80, 18).bytes(), (B{2, 0x60, 9, 0x80 | 18}));
    EXPECT_EQ(StyleEvent::makeend(1).bytes(), (B{0x80, 0x71, 0, 0}));
    // 300 measures are stored as 299 = 0x012B, the inverse of endmeasures.
    EXPECT_EQ(StyleEvent::makeend(300).bytes(), (B{0x80, 0x71, 0x2B, 0x01}));
}

TEST(StyleCursorReads, LittleEndianOddAddressAndStickyFailure) {
    const uint8_t bytes[] = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x20, 0x03, 0x01};
    // The nine bytes are exactly the 2 + 4 + 3 consumed below. Reaching the end is no failure;
    // only the read after it is.
    StyleCursor c(bytes, sizeof bytes);
    EXPECT_EQ(c.le16(), 0x1234);
    EXPECT_EQ(c.le32(), 0x12345678u);
    EXPECT_EQ(c.address24(), 0x030120u);  // stored as bits 0-7, 16-23, 8-15
    EXPECT_FALSE(c.failed());
    EXPECT_EQ(c.remaining(), 0u);
    EXPECT_EQ(c.byte(), 0);
    EXPECT_TRUE(c.failed());
    EXPECT_EQ(c.le16(), 0) << "stays failed";

    // A read that does not fit gives 0 instead of a value made of the bytes that are there.
    StyleCursor d(bytes, 3);
    EXPECT_EQ(d.le32(), 0u);
    EXPECT_TRUE(d.failed());
    StyleCursor e(bytes, 3);
    // Position 3 of three bytes is a valid place to stand, with nothing left to take, but 4 is
    // not. Each case has its own cursor because a failure sticks.
    EXPECT_FALSE(e.seek(4));
    StyleCursor f(bytes, 3);
    EXPECT_TRUE(f.seek(3));
    EXPECT_EQ(f.take(1), nullptr);
}

// The header is 1168 bytes: name and single settings up to 37, four bytes per track from 38, two
// per variant from 62, the 10 by 20 chord map from 134, two per pattern from 334 and the 16-bit
// offset table from 534. Several last elements are set, because a wrong size anywhere before them
// would move their byte.
TEST(StyleHeaderFields, EncodeDecodeRoundTripAndOffsets) {
    StyleHeader h = StyleHeader::empty();
    const char name[] = "Pop 8beat ";
    // Only ten characters are copied, as the literal's terminating zero would not fit the field.
    for (int i = 0; i < 10; ++i) h.stylename[i] = static_cast<uint8_t>(name[i]);
    // Unused bytes get values too, to prove that a round trip keeps them.
    h.unused10 = 0xAA;
    h.tempo = 90;
    h.meter = 37;
    h.retrigger = 0x04 | 0x01;
    h.wrap = {7, 0, 11, 3};
    h.tension = 0x28;
    h.unused19[18] = 0x55;
    h.trackprogram[5] = 12;
    h.trackpan[0] = 31;
    h.variantkey[35] = 19;
    h.variantmeasures[35] = 8;
    h.chordmap[9][19] = 1;
    h.patternmeter[99] = 18;
    h.patternmeasures[99] = 2;
    h.offsettable[316] = 0xBEEF;
    auto bytes = h.encode();
    EXPECT_EQ(bytes[11], 90);
    EXPECT_EQ(bytes[12], 37);
    EXPECT_EQ(bytes[10], 0xAA);
    EXPECT_EQ(bytes[37], 0x55);
    EXPECT_EQ(bytes[38 + 4 * 5], 12);
    EXPECT_EQ(bytes[41], 31);
    EXPECT_EQ(bytes[62 + 2 * 35], 19);
    EXPECT_EQ(bytes[63 + 2 * 35], 8);
    EXPECT_EQ(bytes[134 + 20 * 9 + 19], 1);
    EXPECT_EQ(bytes[334 + 198], 18);
    EXPECT_EQ(bytes[1166], 0xEF);
    EXPECT_EQ(bytes[1167], 0xBE);
    // This first table entry is not set above, yet it holds the size of the header.
    EXPECT_EQ(bytes[534], 0x90);  // 1168 little-endian
    EXPECT_EQ(bytes[535], 0x04);

    StyleCursor c(bytes.data(), bytes.size());
    StyleHeader back;
    ASSERT_TRUE(back.decode(c));
    // Comparing the encodings also covers fields without a check of their own.
    EXPECT_EQ(back.encode(), bytes);
    EXPECT_EQ(back.name(), "Pop 8beat ");
    // Tempo is stored less 30.
    EXPECT_EQ(back.tempobpm(), 120);
    // Flag bits are numbered by track: 0x04 is Bass, and 0x28 sets bits 3 and 5, Acc1 and Acc3.
    EXPECT_TRUE(back.retriggeron(2));
    EXPECT_FALSE(back.retriggeron(0)) << "bit 0 is not a retrigger flag";
    EXPECT_TRUE(back.tensionon(3));
    EXPECT_TRUE(back.tensionon(5));
    EXPECT_FALSE(back.tensionon(4));
    // Wrap is stored less one, starting with track 2, so track 4 reads wrap[2] = 11 and gives 12.
    // A track without wrap gives 0.
    EXPECT_EQ(back.wrapvalue(2), 8);
    EXPECT_EQ(back.wrapvalue(4), 12);
    EXPECT_EQ(back.wrapvalue(1), 0);

    StyleCursor shortc(bytes.data(), bytes.size() - 1);
    EXPECT_FALSE(StyleHeader().decode(shortc));
}

namespace {

EventBlock blockof(const TrackBytes& t) {
    EventBlock b;
    b.assign(t.bytes());
    return b;
}

}  // namespace

TEST(FindMeasure, ResolvesInlineMeasuresAndPatternRuns) {
    std::vector<Pattern> patterns(stylepatterns);
    // Pattern 7 has its two measures at events 0 and 2, since one note follows each measure event.
    patterns[7] = blockof(TrackBytes().measure(19).note(0, 100, 10, 60).measure(18).note(0, 100, 10, 62).end());
    patterns[2] = blockof(TrackBytes().measure(37).end());
    patterns[3] = blockof(TrackBytes().measure(19).reference(7).end());

    EventBlock plain = blockof(TrackBytes().measure(19).note(0, 100, 10, 60).end());
    MeasureLocation m0 = findmeasure(plain, 0, patterns);
    ASSERT_TRUE(m0.found());
    // The location points at the block itself, so the block has to outlive it. Blocks whose
    // location is inspected are therefore named variables.
    EXPECT_EQ(m0.block, &plain);
    EXPECT_EQ(m0.event, 0u);
    EXPECT_EQ(m0.end(), 2u) << "walk stops at the end event";
    EXPECT_FALSE(findmeasure(plain, 1, patterns).found());

    // 0xC0 starts a pattern at its first measure and 0x80 goes on to the next. The third reference
    // starts over and lands on event 0 again; the last measure is inline, so it is found in the
    // track's own block.
    EventBlock runs = blockof(TrackBytes().reference(7, 0xC0).reference(7, 0x80).reference(7, 0xC0).measure(24).end());
    struct Expect {
        int measure;
        const EventBlock* block;
        size_t event;
        int meter;
    };
    const Expect expects[] = {
        {0, &patterns[7], 0, 19}, {1, &patterns[7], 2, 18}, {2, &patterns[7], 0, 19}, {3, &runs, 3, 24}};
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.measure);
        MeasureLocation l = findmeasure(runs, e.measure, patterns);
        ASSERT_TRUE(l.found());
        EXPECT_EQ(l.block, e.block);
        EXPECT_EQ(l.event, e.event);
        EXPECT_EQ(l.metercode(), e.meter);
    }
    EXPECT_FALSE(findmeasure(runs, 4, patterns).found());

    // A 0x40 reference with no run before it resolves to the pattern's first measure.
    EventBlock continuation = blockof(TrackBytes().reference(2, 0x40).end());
    MeasureLocation c = findmeasure(continuation, 0, patterns);
    ASSERT_TRUE(c.found());
    EXPECT_EQ(c.block, &patterns[2]);
    EXPECT_EQ(c.metercode(), 37);

    // 120 lies past the end of the pattern list, while pattern 5 is in it but was never filled.
    EXPECT_FALSE(findmeasure(blockof(TrackBytes().reference(120).end()), 0, patterns).found());
    EXPECT_FALSE(findmeasure(blockof(TrackBytes().reference(5).end()), 0, patterns).found()) << "empty pattern";
    EventBlock nested = blockof(TrackBytes().reference(3, 0xC0).reference(3, 0x80).end());
    EXPECT_TRUE(findmeasure(nested, 0, patterns).found());
    EXPECT_FALSE(findmeasure(nested, 1, patterns).found()) << "patterns cannot refer to patterns";
    EXPECT_FALSE(findmeasure(EventBlock(), 0, patterns).found());
}

TEST(FindMeasure, WalkEndsAtNextMeasureOrDataEndAndIgnoresPartialEvent) {
    std::vector<Pattern> patterns(stylepatterns);
    TrackBytes t = TrackBytes().measure().note(0, 100, 10, 60).control(0, 7, 1).measure().note(0, 1, 1, 1);
    std::vector<uint8_t> bytes = t.bytes();
    bytes.push_back(0x60);  // a partial event is never read
    EventBlock b;
    b.assign(bytes);
    // Five events of four bytes make 20, and the odd byte does not count as a sixth.
    EXPECT_EQ(b.eventcount(), 5u);
    MeasureLocation m0 = findmeasure(b, 0, patterns);
    EXPECT_EQ(m0.end(), 3u);
    MeasureLocation m1 = findmeasure(b, 1, patterns);
    ASSERT_TRUE(m1.found());
    EXPECT_EQ(m1.event, 3u);
    EXPECT_EQ(m1.end(), 5u) << "no end event: the walk ends with the data";
    EXPECT_FALSE(findmeasure(b, 2, patterns).found());
}
