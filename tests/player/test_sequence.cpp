// A variant file as the player plays it: which messages, at which microsecond, and how long the loop is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/VariantSequence.h"
#include "support/PlayerFiles.h"
#include "support/ProgramRun.h"

namespace {

// Builds small MIDI files event by event, loads them into a VariantSequence and checks the measure
// count, the loop length in units and microseconds, and the messages with their times. Most cases
// start from variantfile, add the events under test and go through loaded, which writes the file
// and reads it back. The expected numbers rest on this bar of 768 units and on the tempo set in
// variantfile. The last two tests use variants extracted from the demo style, one of them damaged
// byte by byte.
constexpr uint32_t bar = 4 * 192;  // a 4/4 measure at 192 units per quarter

// A file as outwove lays one out: conductor with meter and tempo, set-up events of the Drum track before
// its "end-init 10" marker.
SmallMidi variantfile() {
    SmallMidi f;
    // 500000 microseconds per quarter make a 4/4 measure 4 * 500000 = 2000000 microseconds long,
    // the factor the loop length test multiplies by.
    f.meter(0, 4, 4).tempo(0, 500000);
    f.text(1, 0, 3, "Drum");
    f.event(1, 0, {0xB9, 7, 100}).event(1, 0, {0xB9, 0, 0}).event(1, 0, {0xB9, 32, 0}).event(1, 0, {0xC9, 0});
    // Events of the track before this marker are set-up: they are still sent at time 0 but open no
    // measure, so this file alone has nothing to play and each test adds its own events.
    f.text(1, 0, 6, "end-init 10");
    return f;
}

// Uses EXPECT because ASSERT cannot return from a function with a result; after a failure the
// caller still gets a sequence, one that was not loaded. The first message is read only when there
// is one.
VariantSequence loaded(const SmallMidi& file, const std::string& name = "v.mid") {
    const std::string path = scratchdir("sequence") + "/" + name;
    EXPECT_TRUE(file.write(path));
    VariantSequence sequence;
    MessageList messages;
    EXPECT_TRUE(sequence.load(path, messages)) << (messages.count() ? messages.item(0) : "");
    return sequence;
}

}  // namespace

TEST(VariantSequence, LoopLengthIsTheVariantsMeasuresAsPackingCountsThem) {
    struct Case {
        const char* name;
        SmallMidi file;
        int measures;
    };
    // What ends on a barline stays in the measure before it, and what starts there opens the next.
    // The first note runs from unit 864 for 672 units and ends at 1536 = 2 * 768, so 2 measures;
    // one unit more gives 3. A marker at 3072 closes measure 4, at 3077 it needs a fifth. The
    // control change at 1536 lies on the same barline as the first note's end but opens the third
    // measure.
    const Case cases[] = {
        {"note ends on the barline of measure 2", variantfile().note(1, 9, bar + 96, bar - 96, 36, 100), 2},
        {"note ends one unit behind it", variantfile().note(1, 9, bar + 96, bar - 95, 36, 100), 3},
        {"end-track marker on barline 4, notes in measure 0 only",
         variantfile().note(1, 9, 0, 96, 36, 100).text(0, 4 * bar, 6, "end-track"), 4},
        {"marker five units behind barline 4", variantfile().note(1, 9, 0, 96, 36, 100).text(0, 4 * bar + 5, 6, "x"),
         5},
        {"control change on the barline opens its measure", variantfile().event(1, 2 * bar, {0xB9, 1, 64}), 3},
        {"program after the end-init marker opens measure 0", variantfile().event(1, 0, {0xC9, 5}), 1},
        {"bank selects open nothing",
         variantfile().note(1, 9, 0, 96, 36, 100).event(1, 3 * bar, {0xB9, 0, 1}).event(1, 3 * bar, {0xB9, 32, 1}), 1},
        {"notes of other channels open nothing",
         variantfile().note(1, 9, 0, 96, 36, 100).note(1, 0, 5 * bar, 9, 60, 90), 1},
        {"a time signature on a barline ends there", variantfile().note(1, 9, 0, 96, 36, 100).meter(2 * bar, 3, 4), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VariantSequence s = loaded(c.file);
        EXPECT_EQ(s.measures(), c.measures);
        EXPECT_EQ(s.loopunits(), static_cast<uint32_t>(c.measures) * bar);
        EXPECT_EQ(s.loopmicroseconds(), static_cast<uint64_t>(c.measures) * 2000000u);
    }
}

TEST(VariantSequence, EndInitMarkersCountAsPackingReadsThem) {
    // The Drum track's only event is a program at time 0 after the marker: it opens measure 0 when the
    // marker ends the track's set-up, and is a set-up event, leaving nothing to play, when it does not.
    struct Case {
        const char* marker;
        bool endsinit;
    };
    // Blanks, tabs or nothing may stand before the number, a leading zero is allowed and text
    // behind it is ignored. A sign, a line feed, another number or one too large for an integer
    // leaves the marker without effect.
    const Case cases[] = {
        {"end-init 10", true},           {"end-init \t 10", true}, {"end-init10", true},
        {"end-init 010 and more", true}, {"end-init +10", false},  {"end-init\n10", false},
        {"end-init -10", false},         {"end-init 11", false},   {"end-init 99999999999999999999", false},
        {"end-initial 10", false},       {"end-init", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        SmallMidi f;
        f.meter(0, 4, 4).tempo(0, 500000);
        f.text(1, 0, 3, "Drum").text(1, 0, 6, c.marker).event(1, 0, {0xC9, 5});
        const std::string path = scratchdir("endinit") + "/v.mid";
        ASSERT_TRUE(f.write(path));
        VariantSequence s;
        MessageList messages;
        EXPECT_EQ(s.load(path, messages), c.endsinit);
        if (c.endsinit) {
            EXPECT_EQ(s.measures(), 1);
        } else {
            EXPECT_EQ(messages.count(), 1);
            EXPECT_TRUE(messages.contains("variant holds no measure to play"));
        }
    }
}

TEST(VariantSequence, MessagesInTimeOrderAtTheirMicrosecondWithTempoAndMeterChanges) {
    // Measure 0 in 4/4 at 120 bpm (2 s), measure 1 in 3/4 at 240 bpm (0.75 s).
    SmallMidi f = variantfile();
    // From unit 768 on a measure has 3 * 192 = 576 units and lasts 3 * 250000 = 750000
    // microseconds, so the loop ends at unit 1344 after 2750000 microseconds.
    f.meter(bar, 3, 4).tempo(bar, 250000);
    f.note(1, 9, 96, 96, 36, 100);
    f.note(2, 10, bar + 192, 96, 70, 80);
    f.event(2, bar + 192, {0x9A, 71, 0});  // a note-on of velocity 0 is a note-off
    f.note(3, 0, 2 * bar, 10, 60, 90);     // channel 1 behind the loop's end: not played
    const VariantSequence s = loaded(f);
    ASSERT_EQ(s.measures(), 2);
    EXPECT_EQ(s.loopunits(), bar + 576);
    EXPECT_EQ(s.loopmicroseconds(), 2750000u);
    ASSERT_EQ(s.grid().size(), 2u);
    EXPECT_EQ(s.grid()[1].unit, bar);
    EXPECT_EQ(s.grid()[1].numerator, 3);
    EXPECT_EQ(s.grid()[1].length, 576u);
    EXPECT_EQ(s.grid()[1].microsecond, 2000000u);

    std::vector<std::string> seen;
    for (const TimedMessage& m : s.events()) {
        std::string line = std::to_string(m.microsecond);
        for (uint8_t b : m.bytes) {
            line += ' ';
            line += std::to_string(b);
        }
        seen.push_back(line);
    }
    // Times follow the tempo in force. Unit 96 is half a quarter at 500000, so 250000. Unit 960
    // lies one quarter into measure 1, so 2000000 + 250000 = 2250000, and the note's end 96 units
    // later adds 125000. The set-up messages come first in file order, and the note-on of velocity
    // 0 (154 71 0) appears as the note-off 138 71 0.
    const std::vector<std::string> expected = {
        "0 185 7 100",     "0 185 0 0",         "0 185 32 0",       "0 201 0",          "250000 153 36 100",
        "500000 137 36 0", "2250000 154 70 80", "2250000 138 71 0", "2375000 138 70 0",
    };
    EXPECT_EQ(seen, expected);
}

TEST(VariantSequence, NamesAndKeyFromTheConductor) {
    SmallMidi f = variantfile();
    f.text(0, 0, 3, "Pop Groove").text(0, 0, 2, "KORG-i Style to MIDI file converter").text(0, 0, 1, "Var2 CV3");
    // The CHORDMAP text has the same event type as the variant name and comes after it, yet must
    // not replace it.
    f.text(0, 0, 1, "CHORDMAP:Major").key(0, 3, true).note(1, 9, 0, 96, 36, 100);
    const VariantSequence s = loaded(f);
    EXPECT_EQ(s.stylename(), "Pop Groove");
    EXPECT_EQ(s.variantname(), "Var2 CV3");
    EXPECT_EQ(s.keycode(), 19);  // A minor: the signature of A major with the minor flag
    EXPECT_EQ(s.unitsperbeat(), 192);
    EXPECT_EQ(s.starttempo(), 500000u);
}

TEST(VariantSequence, FilesWithoutAnythingToPlayAreRefusedWithAMessage) {
    const std::string dir = scratchdir("refused");
    writefile(dir + "/text.mid", "this is no MIDI file");
    ASSERT_TRUE(variantfile().write(dir + "/setup.mid"));
    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {"missing.mid", "cannot open MIDI file"},
        {"text.mid", "missing midi header MThd"},
        {"setup.mid", "variant holds no measure to play"},
    };
    for (const Case& c : cases) {
        VariantSequence s;
        MessageList messages;
        EXPECT_FALSE(s.load(dir + "/" + c.file, messages)) << c.file;
        // Stops here when there is no message, since item(0) is read next.
        ASSERT_GE(messages.count(), 1) << c.file;
        EXPECT_EQ(std::string(messages.item(0)), c.message);
    }
}

TEST(VariantSequence, DemoVariantsLoopOverTheirMeasures) {
    const std::string dir = scratchdir("demo");
    const std::string prefix = demovariants(dir);
    ASSERT_FALSE(prefix.empty());
    VariantSequence s;
    MessageList messages;
    // Var3 CV1 of the demo: four 4/4 measures at 104 beats per minute.
    ASSERT_TRUE(s.load(prefix + "v31.mid", messages));
    EXPECT_EQ(s.measures(), 4);
    // Four 4/4 measures are 16 quarters. The tempo is cut to whole microseconds before it is
    // multiplied: 60000000 / 104 gives 576923, and 16 times that is 9230768; multiplying first
    // would give another number.
    EXPECT_EQ(s.loopmicroseconds(), 16u * (60000000u / 104u));
    EXPECT_EQ(s.variantname(), "Var3 CV1");
    EXPECT_EQ(s.warnings().count(), 0);
}

TEST(VariantSequence, DamagedFilesGiveAMessageOrALoopThatCanBePlayed) {
    const std::string dir = scratchdir("damaged");
    const std::string prefix = demovariants(dir);
    ASSERT_FALSE(prefix.empty());
    const std::string clean = readfile(prefix + "i11.mid");
    ASSERT_GT(clean.size(), 100u);
    // Either outcome of load is accepted, but a refusal needs a message and a loaded file needs a
    // loop of positive length with its messages in time order. An ASSERT in here leaves only the
    // lambda, so the sweep goes on with the next damaged file.
    auto judge = [&](const std::string& bytes, const std::string& what) {
        writefile(dir + "/damaged.mid", bytes);
        VariantSequence s;
        MessageList messages;
        if (!s.load(dir + "/damaged.mid", messages)) {
            EXPECT_GE(messages.count(), 1) << what << ": refused without a message";
            return;
        }
        EXPECT_GT(s.measures(), 0) << what;
        EXPECT_GT(s.loopmicroseconds(), 0u) << what;
        uint64_t previous = 0;
        for (const TimedMessage& m : s.events()) {
            EXPECT_GE(m.microsecond, previous) << what << ": out of time order";
            // Equality is allowed because a note may end exactly on the loop's last barline.
            EXPECT_LE(m.unit, s.loopunits()) << what;
            ASSERT_FALSE(m.bytes.empty()) << what;
            previous = m.microsecond;
        }
    };
    for (size_t length = 0; length < clean.size(); ++length)
        judge(clean.substr(0, length), "prefix " + std::to_string(length));
    for (size_t at = 0; at < clean.size(); ++at) {
        std::string changed = clean;
        // Flipping all eight bits makes the byte differ from the clean one whatever its value.
        changed[at] = static_cast<char>(changed[at] ^ 0xFF);
        judge(changed, "byte " + std::to_string(at) + " changed");
    }
}
