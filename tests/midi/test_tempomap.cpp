/*
 * Checks how TempoMap turns the tempo and time signature events of a MIDI file into lists of
 * changes, measure numbers and measure starts. The helpers encode signatures as track bytes and
 * write them to a scratch file; a map is then made on that path, filled by read() and queried.
 * Options such as alltracks are set between construction and read(), since they decide what gets
 * collected. Expected values come from hand-computed tables, and for random files from
 * ReferenceMap, a slow walk that steps one measure at a time. The listing tests compare the
 * printed text character by character.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "midi/TempoMap.h"
#include "midi/support/SmfBytes.h"

namespace {

// A time signature at an absolute unit. It serves both as input for the track encoder and as an
// entry of ReferenceMap, so both sides of a comparison start from the same numbers.
struct Signature {
    uint32_t unit;
    int numerator;
    int exponent;  // the denominator as stored in the file
};

// A conductor track with the given time signatures (in ascending units) and an end at `end`.
Bytes signaturetrack(const std::vector<Signature>& signatures, uint32_t end) {
    Bytes b;
    // Events carry the distance to the previous event, not their position, so the last unit
    // written is kept here. The differences are unsigned: a unit below the previous one, or an
    // `end` before the last signature, would wrap to a huge delta.
    uint32_t now = 0;
    for (const Signature& s : signatures) {
        // FF 58 04 is the time signature meta event with four data bytes. The last two, 24 and 8,
        // are the usual metronome clocks and 32nd notes per quarter; the checks here look at the
        // first two alone.
        b = catbytes({b, varlenbytes(s.unit - now), {0xFF, 0x58, 4, uint8_t(s.numerator), uint8_t(s.exponent), 24, 8}});
        now = s.unit;
    }
    return catbytes({b, varlenbytes(end - now), {0xFF, 0x2F, 0x00}});
}

// The name becomes part of the scratch file's name, so cases that use different names do not
// overwrite each other's files.
std::string mapfile(const std::string& name, int division, const std::vector<Bytes>& tracks) {
    return scratchfile("tempomap_" + name + ".mid", smfbytes(1, division, tracks));
}

// The field order matters: the expected values in the tables below are brace-initialized as start,
// number, numerator, denominator.
struct Measure {
    uint32_t start;
    int32_t number, numerator, denominator;
};

// Gathers the return value and the three out parameters of one measureat call, so that a test can
// compare them as a unit.
Measure at(const TempoMap& map, uint32_t unit) {
    Measure m{};
    m.start = map.measureat(unit, &m.number, &m.numerator, &m.denominator);
    return m;
}

TEST(TempoMap, MeasureQueriesFollowTheSignatures) {
    struct Query {
        uint32_t unit;
        Measure expected;
    };
    // One file and what is asked of it: queries go from a unit to its measure, starts and lengths
    // from a measure number to units.
    struct Case {
        const char* name;
        std::vector<Signature> signatures;
        std::vector<Query> queries;
        std::vector<std::pair<int32_t, uint32_t>> starts;  // measure, start
        std::vector<std::pair<int32_t, int32_t>> lengths;  // measure, length
    };
    // A measure lasts division * 4 * numerator / denominator units. At 192 units per beat 4/4
    // gives 768, 3/4 gives 576, 6/8 also 576 and 2/2 again 768. Queries sit on the last unit of a
    // measure and on the first of the next, where an off-by-one would show. Without a signature
    // 4/4 applies, and a negative measure number starts at 0.
    const Case cases[] = {
        {"plain",
         {},
         {{0, {0, 0, 4, 4}}, {767, {0, 0, 4, 4}}, {768, {768, 1, 4, 4}}, {2303, {1536, 2, 4, 4}}},
         {{0, 0}, {-3, 0}, {1, 768}, {3, 2304}},
         {{0, 768}, {5, 768}}},
        {"threefour",
         {{0, 4, 2}, {1536, 3, 2}},
         {{1535, {768, 1, 4, 4}}, {1536, {1536, 2, 3, 4}}, {2111, {1536, 2, 3, 4}}, {2112, {2112, 3, 3, 4}}},
         {{1, 768}, {2, 1536}, {3, 2112}, {4, 2688}},
         {{1, 768}, {2, 576}, {3, 576}}},
        // An entry inside a measure cuts it there; the cut measure keeps its full nominal length.
        {"cut",
         {{1000, 3, 2}},
         {{999, {768, 1, 4, 4}}, {1000, {1000, 2, 3, 4}}, {1575, {1000, 2, 3, 4}}, {1576, {1576, 3, 3, 4}}},
         {{1, 768}, {2, 1000}, {3, 1576}},
         {{1, 768}, {2, 576}}},
        {"sixeight",
         {{0, 6, 3}, {576, 2, 1}},
         {{575, {0, 0, 6, 8}}, {576, {576, 1, 2, 2}}, {1343, {576, 1, 2, 2}}, {1344, {1344, 2, 2, 2}}},
         {{1, 576}, {2, 1344}},
         {{0, 576}, {1, 768}}},
        // Two entries at one unit: the later one counts.
        {"twice",
         {{768, 5, 2}, {768, 2, 2}},
         {{768, {768, 1, 2, 4}}, {1152, {1152, 2, 2, 4}}},
         {{2, 1152}},
         {{1, 384}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempoMap map(mapfile(c.name, 192, {signaturetrack(c.signatures, 4000)}).c_str(), nullptr);
        ASSERT_TRUE(map.read());
        // Entries are counted as stored: "twice" yields 2, although its first signature never
        // governs a measure.
        EXPECT_EQ(map.timesignaturecount(), int(c.signatures.size()));
        for (const Query& q : c.queries) {
            Measure m = at(map, q.unit);
            EXPECT_EQ(m.start, q.expected.start) << "unit " << q.unit;
            EXPECT_EQ(m.number, q.expected.number) << "unit " << q.unit;
            EXPECT_EQ(m.numerator, q.expected.numerator) << "unit " << q.unit;
            EXPECT_EQ(m.denominator, q.expected.denominator) << "unit " << q.unit;
            // measureof has to name the same measure as the full query does.
            EXPECT_EQ(map.measureof(q.unit), q.expected.number);
        }
        for (auto [measure, start] : c.starts) EXPECT_EQ(map.measurestart(measure), start) << "measure " << measure;
        for (auto [measure, length] : c.lengths) EXPECT_EQ(map.measurelength(measure), length) << "measure " << measure;
    }
}

TEST(TempoMap, CollectsOnlyTheFirstTrackUnlessAskedForAll) {
    // The delta 83 00 is a variable-length number: 3 * 128 + 0 = 384. The closing delta of 1000
    // then puts the end at 1384.
    Bytes conductor = catbytes({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},        // 500000 at 0
                                {0x83, 0x00, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0},  // 600000 at 384
                                varlenbytes(1000),
                                {0xFF, 0x2F, 0x00}});  // ends at 1384
    // This track differs from the conductor in each respect checked below: a 3/4 signature, a
    // third tempo at unit 0, and an end at 5000 instead of 1384.
    Bytes second = catbytes({{0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08},
                             {0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40},
                             {0x00, 0x90, 0x3C, 0x40},
                             varlenbytes(5000),
                             {0x80, 0x3C, 0x00},
                             {0x00, 0xFF, 0x2F, 0x00}});
    std::string path = mapfile("tracks", 192, {conductor, second});
    {
        TempoMap map(path.c_str(), nullptr);
        ASSERT_TRUE(map.read());
        // Fatal on a mismatch, because the next lines dereference the entries. An index outside
        // the list, negative or too large, gives null.
        ASSERT_EQ(map.tempocount(), 2);
        EXPECT_EQ(map.tempoat(0)->unit, 0u);
        EXPECT_EQ(map.tempoat(0)->msperbeat, 500000u);
        EXPECT_EQ(map.tempoat(1)->unit, 384u);
        EXPECT_EQ(map.tempoat(1)->msperbeat, 600000u);
        EXPECT_EQ(map.tempoat(2), nullptr);
        EXPECT_EQ(map.tempoat(-1), nullptr);
        EXPECT_EQ(map.timesignaturecount(), 0);
        EXPECT_EQ(map.timesignatureat(0), nullptr);
        EXPECT_EQ(map.lastunit(), 1384u);
        // 384 units at 500000, then 1000 at 600000: 1000 + 3125 ms
        EXPECT_EQ(map.lastms(), 4125u);
        // The 3/4 of the second track must not leak in, so the default 4/4 still applies.
        EXPECT_EQ(at(map, 1000).numerator, 4);
    }
    {
        TempoMap map(path.c_str(), nullptr);
        // Has to be set before read(), which does the collecting. The second track then adds one
        // tempo and one signature, and the last unit becomes that of the longer track.
        map.alltracks = true;
        ASSERT_TRUE(map.read());
        EXPECT_EQ(map.tempocount(), 3);
        ASSERT_EQ(map.timesignaturecount(), 1);
        EXPECT_EQ(map.timesignatureat(0)->numerator, 3);
        EXPECT_EQ(map.lastunit(), 5000u);
        EXPECT_EQ(at(map, 1000).numerator, 3);
    }
}

TEST(TempoMap, ReadsThroughTheCallersStream) {
    std::string path = mapfile("stream", 96, {signaturetrack({{384, 3, 2}}, 500)});
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    {
        TempoMap map(path.c_str(), f);
        ASSERT_TRUE(map.read());
        // At 96 units per beat the 4/4 measure 0 fills units 0 to 383, measure 1 starts with the
        // 3/4 at 384 and lasts 288, so measure 2 starts at 672.
        EXPECT_EQ(map.measurestart(2), 672u);
    }
    // The stream is borrowed: still usable after the map is gone.
    EXPECT_EQ(std::fseek(f, 0, SEEK_SET), 0);
    // A MIDI file begins with the letters MThd, so reading an M shows that the stream still
    // delivers the file's content.
    EXPECT_EQ(std::fgetc(f), 'M');
    std::fclose(f);
}

// A map made from another reader's bytes reads the file no second time: what is on the disk since
// does not reach it. A reader that holds no bytes yet leaves the map to read the file itself.
TEST(TempoMap, TakesTheBytesAnotherReaderHoldsOfTheFile) {
    // The same length, another signature.
    const Bytes threefour = smfbytes(1, 96, {signaturetrack({{384, 3, 2}}, 500)});
    // Just the numerator differs, so the numerator found later tells which of the two contents the
    // map was built from.
    const Bytes fivefour = smfbytes(1, 96, {signaturetrack({{384, 5, 2}}, 500)});
    struct Case {
        bool held;  // the reader looked at the file before the map was made
        int numerator;
    };
    // With the bytes held before the file is rewritten, the map must show the old 3/4; without
    // them it reads the disk and finds the new 5/4.
    for (const Case c : {Case{true, 3}, Case{false, 5}}) {
        SCOPED_TRACE(c.held);
        const std::string path = scratchfile("tempomap_shared.mid", threefour);
        MidiFile reader(path.c_str(), nullptr, BufferedFile::readmode);
        if (c.held) {
            // Asking for the first four bytes makes the reader load from the file while it still
            // has the 3/4 content.
            ASSERT_NE(reader.window(0, 4), nullptr);
        }
        // Replaces the content under the same path after the reader was opened and before the map
        // is made; this order is what separates the two cases.
        scratchfile("tempomap_shared.mid", fivefour);
        TempoMap map(path.c_str(), reader);
        ASSERT_TRUE(map.read());
        EXPECT_EQ(map.path, path);
        // Unit 500 lies past the signature at 384, so its numerator is in force there.
        EXPECT_EQ(at(map, 500).numerator, c.numerator);
        EXPECT_EQ(map.stream(), reader.stream());
    }
}

TEST(TempoMap, ReadErrorsKeepTheEntriesCollectedSoFar) {
    Bytes track = signaturetrack({{96, 3, 2}}, 100);
    Bytes file = smfbytes(1, 96, {track});
    // The track header still announces the full length. The final event is a one-byte delta
    // followed by FF 2F 00, so dropping two bytes leaves the delta and FF, while the signature
    // before it stays whole.
    file.resize(file.size() - 2);  // cut into the end-of-track event
    TempoMap map(scratchfile("tempomap_truncated.mid", file).c_str(), nullptr);
    EXPECT_FALSE(map.read());
    EXPECT_EQ(map.timesignaturecount(), 1);
}

// Measures of zero length (numerator 0, division 0, a denominator beyond the division) must neither
// loop nor invent measures: such a measure runs to the next signature.
TEST(TempoMap, ZeroLengthMeasuresRunToTheNextSignature) {
    {
        // Measure 0 is the default 4/4 up to 768. The 0/4 signature opens measure 1, which lasts
        // until the 4/4 at 2000 starts measure 2; from there 768 units lead to measure 3 at 2768.
        TempoMap map(mapfile("zero", 192, {signaturetrack({{768, 0, 2}, {2000, 4, 2}}, 3000)}).c_str(), nullptr);
        ASSERT_TRUE(map.read());
        EXPECT_EQ(at(map, 1999).start, 768u);
        EXPECT_EQ(at(map, 1999).number, 1);
        EXPECT_EQ(at(map, 2000).number, 2);
        EXPECT_EQ(map.measurestart(2), 2000u);
        EXPECT_EQ(map.measurestart(3), 2768u);
        // The nominal length is reported, not the 1232 units that the measure really spans.
        EXPECT_EQ(map.measurelength(1), 0);
    }
    {
        // The last signature is degenerate: one endless measure, later measures do not exist.
        TempoMap map(mapfile("zeroend", 192, {signaturetrack({{768, 0, 2}}, 3000)}).c_str(), nullptr);
        ASSERT_TRUE(map.read());
        EXPECT_EQ(at(map, 0xFFFFFFFFu).number, 1);
        EXPECT_EQ(at(map, 0xFFFFFFFFu).start, 768u);
        // A measure number past the endless one gives the start of the last measure that exists.
        EXPECT_EQ(map.measurestart(1000), 768u);
    }
    {
        // 1/2^30 at 192 units per beat truncates to 0 units.
        TempoMap map(mapfile("tiny", 192, {signaturetrack({{0, 1, 30}}, 30)}).c_str(), nullptr);
        ASSERT_TRUE(map.read());
        // 1 * 192 * 4 / 2^30 is below one and truncates to 0, so measure 0 never ends and unit
        // 1000000 still belongs to it.
        EXPECT_EQ(map.unitspermeasure(1, 1 << 30), 0);
        EXPECT_EQ(at(map, 1000000).number, 0);
    }
    {
        TempoMap map(mapfile("division0", 0, {signaturetrack({}, 30)}).c_str(), nullptr);
        ASSERT_TRUE(map.read());
        EXPECT_EQ(map.unitspermeasure(4, 4), 0);
        EXPECT_EQ(map.measureof(500), 0);
        EXPECT_EQ(map.measurestart(7), 0u);
        // A zero denominator gives length 0 as well, instead of a division by zero.
        EXPECT_EQ(map.unitspermeasure(4, 0), 0);
    }
}

TEST(TempoMap, FarTimesNeedNoMeasureByMeasureWalk) {
    // Huge units and measure numbers make a walk over single measures far too slow, so the map has
    // to compute the count by division within a signature.
    TempoMap map(mapfile("far", 1, {signaturetrack({{8, 3, 2}}, 9)}).c_str(), nullptr);
    ASSERT_TRUE(map.read());
    // 4/4 at 1 unit per beat: two measures of 4, then 3/4 measures of 3 from unit 8.
    EXPECT_EQ(map.measureof(0xFFFFFFFFu), int32_t(2 + (0xFFFFFFFFu - 8) / 3));
    // Measures 0 and 1 take units 0 to 7, so measure 2 + n starts at 8 + 3n. For n = 1000000000
    // that is 3000000008, which needs the full unsigned 32 bits. The largest measure number would
    // give 6442450943, hence the saturated value below.
    EXPECT_EQ(map.measurestart(2 + 1000000000), 8u + 3000000000u);
    EXPECT_EQ(map.measurestart(0x7FFFFFFF), 0xFFFFFFFFu) << "beyond 32 bits the start saturates";
}

// The definition, measure by measure, as a reference for the faster walk.
struct ReferenceMap {
    // The order is significant: entries are consumed front to back, and one with a smaller unit
    // than its predecessor is not sorted forward.
    std::vector<Signature> entries;  // in array order
    int division;

    // Computed in 64 bits and multiplied before dividing, so that truncation happens once at the
    // end. Zero stands for a measure without an end of its own.
    int64_t length(int num, int den) const {
        if (den <= 0) return 0;
        int64_t l = int64_t(num) * division * 4 / den;
        return l > 0 ? l : 0;
    }
    Measure measureat(uint32_t unit) const {
        int32_t m = 0;
        int num = 4, den = 4;
        int64_t start = 0;
        size_t i = 0;
        while (start <= unit) {
            // Takes over a signature that sits exactly on the measure start. The `continue` counts
            // no measure and looks again, so among several entries at one unit the last wins.
            if (i < entries.size() && entries[i].unit == start) {
                num = entries[i].numerator;
                den = 1 << entries[i].exponent;
                ++i;
                continue;
            }
            int64_t l = length(num, den);
            // A measure of length 0 runs without limit unless the next entry cuts it.
            int64_t end = l > 0 ? start + l : INT64_MAX;
            // An entry out of order may lie before `start`; the walk then steps back to it and
            // consumes it there. Since each step back uses up an entry, the loop still ends.
            if (i < entries.size() && entries[i].unit < end) end = entries[i].unit;
            // The measure ends after the wanted unit, so it is the one that contains it.
            if (end > unit) break;
            ++m;
            start = end;
        }
        return {uint32_t(start), m, num, den};
    }
    uint32_t measurestart(int32_t measure) const {
        int64_t start = 0;
        int num = 4, den = 4;
        size_t i = 0;
        // The counter advances inside the body, because taking over a signature must not count as
        // a measure. Zero or a negative number skips the loop and gives 0.
        for (int32_t j = 0; j < measure;) {
            if (i < entries.size() && entries[i].unit == start) {
                num = entries[i].numerator;
                den = 1 << entries[i].exponent;
                ++i;
                continue;
            }
            int64_t l = length(num, den);
            // An endless measure with no entry left has no successor, so its own start is the
            // answer. The check also keeps INT64_MAX from ever becoming a start.
            if (l <= 0 && i >= entries.size()) break;
            int64_t end = l > 0 ? start + l : INT64_MAX;
            if (i < entries.size() && entries[i].unit < end) end = entries[i].unit;
            ++j;
            start = end;
        }
        return uint32_t(start);
    }
};

TEST(TempoMap, AgreesWithTheMeasureByMeasureDefinition) {
    // A fixed seed makes the rounds repeatable, so the round number in a failure message leads
    // back to the same file.
    std::mt19937 rng(20261222);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 60; ++round) {
        // One round in four uses a division of 1 to 4, where short measures truncate to few units
        // or to none.
        const int division = pick(0, 3) == 0 ? pick(1, 4) : 24 * pick(1, 4);
        // Two tracks collected together give entries out of order.
        std::vector<Signature> first, second;
        for (auto* list : {&first, &second}) {
            uint32_t unit = 0;
            for (int n = pick(0, 4); n > 0; --n) {
                // A step of 0, one time in four, puts two entries on the same unit or the first
                // one at unit 0.
                unit += uint32_t(pick(0, 3) == 0 ? 0 : pick(1, 900));
                // Numerators of 0 and the exponent 20 produce zero-length measures: even 7 * 96 *
                // 4 = 2688 divided by 2^20 truncates to 0.
                list->push_back({unit, pick(0, 3) == 0 ? pick(0, 1) : pick(1, 7), pick(0, 9) == 0 ? 20 : pick(0, 4)});
            }
        }
        // Each list ascends by itself, so the joined list ascends when the second begins no
        // earlier than the first ends, or when one is empty.
        const bool ascending = second.empty() || first.empty() || second.front().unit >= first.back().unit;
        ReferenceMap ref{first, division};
        // Appended unsorted: the comparison relies on the map keeping the first track's entries
        // ahead of the second's.
        ref.entries.insert(ref.entries.end(), second.begin(), second.end());
        TempoMap map(mapfile("reference" + std::to_string(round), division,
                             {signaturetrack(first, 3000), signaturetrack(second, 3000)})
                         .c_str(),
                     nullptr);
        map.alltracks = true;
        ASSERT_TRUE(map.read());
        ASSERT_EQ(map.timesignaturecount(), int(ref.entries.size()));
        // Random steps of 1 to 7 units keep the run short yet hit varying offsets. Units from 3000
        // on lie past the intended track end, where the last signature goes on.
        for (uint32_t unit = 0; unit < 4000; unit += uint32_t(pick(1, 7))) {
            Measure want = ref.measureat(unit);
            Measure got = at(map, unit);
            ASSERT_EQ(got.start, want.start) << "round " << round << " unit " << unit;
            ASSERT_EQ(got.number, want.number) << "round " << round << " unit " << unit;
            ASSERT_EQ(got.numerator, want.numerator);
            ASSERT_EQ(got.denominator, want.denominator);
        }
        for (int32_t m = 0; m < 300; ++m) {
            uint32_t start = map.measurestart(m);
            ASSERT_EQ(start, ref.measurestart(m)) << "round " << round << " measure " << m;
            // Where measure m exists, a query at its start finds it (entries out of order may
            // move a start backwards, so only then).
            Measure back = at(map, start);
            // Equal starts for m and m + 1 mean that the walk stopped at an endless measure, so
            // the query would return that measure's number instead of m.
            if (ascending && start != map.measurestart(m + 1)) {
                ASSERT_EQ(back.number, m) << "round " << round << " measure " << m;
                ASSERT_EQ(back.start, start);
            }
        }
    }
}

// Takes the listing method as a member pointer, so one helper captures the three listings through
// a temporary stream.
std::string listing(TempoMap& map, void (TempoMap::*list)(std::FILE*)) {
    std::FILE* out = std::tmpfile();
    (map.*list)(out);
    std::string text;
    // Needed between writing and reading the same stream; without it reading would begin behind
    // the text.
    std::rewind(out);
    // The character is held as int so that EOF stays distinct from the byte 0xFF.
    for (int c; (c = std::fgetc(out)) != EOF;) text += char(c);
    std::fclose(out);
    return text;
}

TEST(TempoMap, Listings) {
    Bytes conductor = catbytes({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},
                                {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08},
                                {0x86, 0x00, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0},        // 768
                                {0x86, 0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08},  // 1536
                                {0x84, 0x40, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00},        // 2112, tempo 0
                                {0x00, 0xFF, 0x2F, 0x00}});
    std::string path = mapfile("listing", 192, {conductor});
    TempoMap map(path.c_str(), nullptr);
    ASSERT_TRUE(map.read());
    // Beats per minute are 60000000 / tempo: 500000 gives 120 and 600000 gives 100. A tempo of 0
    // is listed as 0 beats.
    EXPECT_EQ(listing(map, &TempoMap::listtempos), "tempo changes of " + path +
                                                       ":\n"
                                                       "U0000   beats/min:120    microsec/beat:500000\n"
                                                       "U0768   beats/min:100    microsec/beat:600000\n"
                                                       "U2112   beats/min:0    microsec/beat:0\n");
    EXPECT_EQ(listing(map, &TempoMap::listtimesignatures), "tempo changes of " + path +
                                                               ":\n"
                                                               "U0000   tact: 4/4\n"
                                                               "U1536   tact: 3/4\n");
    // The track ends at unit 2112 and the measure that starts right there is still listed; the
    // next would start at 2688.
    EXPECT_EQ(listing(map, &TempoMap::listmeasures), "measures of " + path +
                                                         ":\n"
                                                         "M000    at unit 0   tact 4/4\n"
                                                         "M001    at unit 768   tact 4/4\n"
                                                         "M002    at unit 1536   tact 3/4\n"
                                                         "M003    at unit 2112   tact 3/4\n");

    std::string empty = mapfile("listing_empty", 192, {{0x00, 0xFF, 0x2F, 0x00}});
    TempoMap nothing(empty.c_str(), nullptr);
    ASSERT_TRUE(nothing.read());
    // With the track's end at unit 0 the heading stands alone, without even measure 0.
    EXPECT_EQ(listing(nothing, &TempoMap::listmeasures), "measures of " + empty + ":\n");

    // A degenerate last measure ends the listing with the error line instead of looping.
    std::string zero = mapfile("listing_zero", 192, {signaturetrack({{0, 0, 2}}, 100)});
    // The 0/4 measure 0 is endless while the track runs on to unit 100, so the listing asks for a
    // measure 1 that does not exist.
    TempoMap degenerate(zero.c_str(), nullptr);
    ASSERT_TRUE(degenerate.read());
    EXPECT_EQ(listing(degenerate, &TempoMap::listmeasures), "measures of " + zero +
                                                                ":\n"
                                                                "M000    at unit 0   tact 0/4\n"
                                                                "error: can't get info about measure 1\n");
}

}  // namespace
