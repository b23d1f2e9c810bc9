/*
 * Writes small MIDI files, loads them through StyleBuilder::loadvariant and checks the measures,
 * events and settings that arrive. A test describes its file in the file's own time units; load
 * writes it to the scratch directory and reads it back, and describe turns the stored and the
 * expected events into text, so a mismatch shows the bytes. Expected offsets are in style units,
 * 96 to a quarter note. Bank and program results also depend on the resource path, which the
 * keyboard fixture sets before loading and clears afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "keyboard/ResourcePath.h"
#include "style/StyleBuilder.h"
#include "style/StyleEvent.h"
#include "test_styleencoder_files.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

// Track 0 is fed by MIDI channel 10 and the next tracks follow in order, so channel 12 in a test
// means bass and channel 15 track 5.
constexpr int drum = 0, perc = 1, bass = 2, acc1 = 3;

std::string scratch(const std::string& name) {
    return std::string(TEST_TMP_DIR) + "/encoder_" + name;
}

struct Placed {
    uint32_t measure;
    StyleEvent event;
};

std::vector<Placed> eventsof(const MeasureList& list) {
    std::vector<Placed> out;
    for (uint32_t m = 0; m < list.count(); ++m) {
        const std::vector<uint8_t>& data = list.block(m)->data();
        for (size_t i = 0; i + 4 <= data.size(); i += 4) out.push_back({m, StyleEvent(&data[i])});
    }
    return out;
}

std::string describe(const std::vector<Placed>& events) {
    std::string s;
    for (const Placed& p : events) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "[m%u %02X %02X %02X %02X]", p.measure, p.event.byte(0), p.event.byte(1),
                      p.event.byte(2), p.event.byte(3));
        s += buffer;
    }
    return s;
}

std::string describe(const MeasureList& list) {
    return describe(eventsof(list));
}

StyleEvent note(int start, int length, int velocity = 100, int key = 60) {
    return StyleEvent::makenote(start, velocity, length, key);
}

StyleEvent control(int offset, int controller, int value) {
    return StyleEvent::makechannel(StyleEvent::controlcommand, offset, controller, value);
}

StyleEvent program(int offset, int prog, int bank) {
    return StyleEvent::makechannel(StyleEvent::programcommand, offset, prog, bank);
}

// Writes the file and loads it as the given variant.
bool load(StyleBuilder& b, const VariantMidi& midi, const std::string& name, int variation = 0, int chordvariation = 0,
          const std::string& keyboard = "i3") {
    const std::string path = scratch(name);
    // ASSERT cannot be used in a function that returns a value, so a failed write is recorded and
    // the load is still tried.
    EXPECT_TRUE(midi.write(path)) << path;
    return b.loadvariant(path, variation, chordvariation, keyboard);
}

}  // namespace

TEST(StyleEncoder, TimesAreCutIntoMeasuresAtTheFilesDivision) {
    struct Case {
        int division;
        uint32_t start, length;  // in the file's units
        std::vector<Placed> events;
    };
    // A note one and a half beats into measure 1, one beat long; and sub-unit times truncate.
    const Case cases[] = {
        {96, 96 * 4 + 144, 96, {{1, note(144, 96)}}},
        {192, 192 * 4 + 288, 192, {{1, note(144, 96)}}},
        {480, 480 * 4 + 720, 480, {{1, note(144, 96)}}},
        {960, 960 * 4 + 1440, 960, {{1, note(144, 96)}}},
        {480, 960, 480, {{0, note(192, 96)}}},
        {480, 1, 2, {{0, note(0, 0)}}},
        {960, 15, 100, {{0, note(1, 10)}}},
    };
    // At 480 per quarter the start is 2640, which is 2640 / 5 = 528 style units, or measure 1 at
    // 528 - 384 = 144. With 960 per quarter, 15 / 10 truncates to 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.division << " " << c.start);
        StyleBuilder b;
        VariantMidi midi(c.division);
        midi.note(c.start, c.length, 12, 60);
        ASSERT_TRUE(load(b, midi, "division.mid"));
        EXPECT_EQ(describe(b.tracklist(0, bass)), describe(c.events));
    }
}

TEST(StyleEncoder, NotesAcrossBarlinesAndWithoutPartners) {
    struct Case {
        const char* what;
        VariantMidi midi;
        int track;
        uint32_t measures;
        std::vector<Placed> events;
    };
    std::vector<Case> cases;
    {
        // Without arguments a file has 192 units per quarter: 768 make a 4/4 measure and two make
        // one style unit.
        VariantMidi m;
        // Starts at 576 style units and lasts 576, so it ends at 1152 = 3 * 384. The end counts as
        // offset 384 of measure 2, not as offset 0 of measure 3, and no fourth measure appears.
        m.note(768 + 384, 1152, 12, 60);  // from the middle of measure 1 to the start of measure 3
        cases.push_back({"ends exactly on a barline", m, bass, 3, {{1, note(192, 510)}, {2, note(510, 384)}}});
    }
    {
        VariantMidi m;
        m.note(100, 768 * 2 + 10, 13, 64, 81);
        cases.push_back({"spans a whole measure",
                         m,
                         acc1,
                         3,
                         {{0, note(50, 510, 80, 64)}, {1, note(510, 510, 80, 64)}, {2, note(510, 55, 80, 64)}}});
    }
    {
        VariantMidi m(480);
        // The note is taken to have sounded from the start of the variant. With no note-on to ask,
        // key and velocity 90 come from the note-off itself.
        m.noteoff(480, 10, 36, 90);
        cases.push_back({"note-off without note-on", m, drum, 1, {{0, note(510, 96, 90, 36)}}});
    }
    {
        VariantMidi m;
        m.noteoff(768 * 2 + 192, 10, 36, 90);
        cases.push_back({"note-off without note-on in measure 2",
                         m,
                         drum,
                         3,
                         {{0, note(510, 510, 90, 36)}, {1, note(510, 510, 90, 36)}, {2, note(510, 96, 90, 36)}}});
    }
    {
        VariantMidi m;
        // The control change in measure 3 makes the variant four measures long; the open note is
        // still not spread over the measures after its own.
        m.noteon(768 + 96, 11, 40).control(768 * 3, 11, 1, 5);
        cases.push_back({"never stopped", m, perc, 4, {{1, note(48, 510, 100, 40)}, {3, control(0, 1, 5)}}});
    }
    {
        VariantMidi m;
        // These channels lie outside 10 to 15, so their events do not even lengthen the variant.
        m.note(0, 96, 1, 60).note(0, 96, 16, 60).note(0, 96, 9, 60).bend(0, 2, 0).control(0, 3, 7, 1);
        cases.push_back({"other channels are dropped", m, drum, 0, {}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StyleBuilder b;
        ASSERT_TRUE(load(b, c.midi, "notes.mid", 2, 3));
        const int variant = variantindex(2, 3);
        EXPECT_EQ(describe(b.tracklist(variant, c.track)), describe(c.events));
        EXPECT_EQ(b.variantmeasures(variant), c.measures);
        for (int t = 0; t < styletracks; ++t) EXPECT_EQ(b.tracklist(variant, t).count(), c.measures);
    }
}

TEST(StyleEncoder, FormatZeroFileWithAllTracksOnOneChunk) {
    VariantMidi m(192, 0);
    // In 3/4 a measure takes 576 file units, so the second note starts measure 1. 600000
    // microseconds per quarter are 100 beats per minute. The bend at 100 lands on style unit 50,
    // the pressure at 600 on (600 - 576) / 2 = 12.
    m.timesignature(0, 3, 4).tempo(0, 600000).note(0, 96, 10, 36).note(576, 96, 12, 40).bend(100, 15, 0x3FFF);
    m.pressure(600, 14, 33).polypressure(610, 14, 70, 9).marker(576 * 2, "end-track");
    StyleBuilder b;
    ASSERT_TRUE(load(b, m, "format0.mid"));
    EXPECT_EQ(b.tempo(), 100);
    EXPECT_EQ(b.variantmeasures(0), 2u);
    EXPECT_EQ(describe(b.tracklist(0, drum)), describe({{0, note(0, 48, 100, 36)}}));
    EXPECT_EQ(describe(b.tracklist(0, bass)), describe({{1, note(0, 48, 100, 40)}}));
    EXPECT_EQ(describe(b.tracklist(0, 5)), describe({{0, StyleEvent::makepitchbend(50, 0x3FFF)}}));
    EXPECT_EQ(describe(b.tracklist(0, 4)),
              describe({{1, StyleEvent::makechannel(StyleEvent::channelpressurecommand, 12, 33, 0)},
                        {1, StyleEvent::makechannel(StyleEvent::polypressurecommand, 17, 70, 9)}}));
    for (int t = 0; t < styletracks; ++t) {
        EXPECT_EQ(b.tracklist(0, t).block(0)->meter_, 18);
        EXPECT_EQ(b.tracklist(0, t).block(1)->meter_, 18);
    }
}

TEST(StyleEncoder, MeasuresComeFromTheFirstTrackTempoFromAnyTrack) {
    VariantMidi m;
    // A 6/8 measure is three quarters long, 576 file units, so the note at 768 * 2 + 576 falls on
    // the start of measure 3.
    m.timesignature(0, 4, 4).timesignature(768 * 2, 6, 8);  // conductor: 4/4, then 6/8 from measure 2
    m.track().trackname("Drum").timesignature(0, 3, 4).tempo(0, 400000).note(768 * 2 + 576, 48, 10, 36);
    StyleBuilder b;
    ASSERT_TRUE(load(b, m, "latertracks.mid"));
    EXPECT_EQ(b.tempo(), 150) << "tempo events of every track count";
    // The 3/4 of the second track does not cut measures: the note lies in measure 3 (the second 6/8).
    EXPECT_EQ(describe(b.tracklist(0, drum)), describe({{3, note(0, 24, 100, 36)}}));
    ASSERT_EQ(b.variantmeasures(0), 4u);
    const int meters[] = {19, 19, 37, 37};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(b.tracklist(0, drum).block(i)->meter_, meters[i]) << i;
}

TEST(StyleEncoder, EndTrackMarkerSetsTheVariantLength) {
    struct Case {
        uint32_t at;
        uint32_t measures;
    };
    // 480 units per quarter: one style unit is five file units.
    const Case cases[] = {{1920 * 4, 4}, {1920 * 4 + 5, 5}, {1920 * 4 + 1, 4}, {0, 0}};
    // 1920 is one 4/4 measure here. A marker 5 units past the barline opens a fifth measure, while
    // 1 unit past truncates back onto it. At 0 the variant stays empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        VariantMidi m(480);
        m.marker(c.at, "end-track");
        StyleBuilder b;
        ASSERT_TRUE(load(b, m, "endtrack.mid", 9, 1));
        EXPECT_EQ(b.variantmeasures(35), c.measures);
    }
}

TEST(StyleEncoder, InitialSettingsBeforeEndInitBecomeDefaults) {
    VariantMidi m;
    m.track().trackname("Acc1").control(0, 13, 10, 64).control(0, 13, 7, 90).control(0, 13, 0, 0).control(0, 13, 32, 0);
    // The marker names the MIDI channel, not the track. Program 70 before it becomes the default,
    // 70 % 64 = 6, and 71 after it an event, 71 % 64 = 7, at the same time.
    m.program(0, 13, 70).marker(0, "end-init 13").program(0, 13, 71).note(0, 96, 13, 60);
    // 63 is not in the pan table, so it stays an event and sets no default.
    m.track().trackname("Bass").control(0, 12, 10, 63).marker(0, "end-init   12");
    m.track().control(0, 1, 0, 5).control(0, 1, 32, 6).program(0, 1, 9);
    StyleBuilder b;
    ASSERT_TRUE(load(b, m, "initial.mid"));
    EXPECT_EQ(b.trackvolume(acc1), 90);
    EXPECT_EQ(b.trackpan(acc1), 15);
    EXPECT_EQ(b.trackprogram(acc1), 70 % 64);
    EXPECT_EQ(b.trackbank(acc1), 0);
    EXPECT_EQ(describe(b.tracklist(0, acc1)), describe({{0, program(0, 7, 0)}, {0, note(0, 48)}}));
    EXPECT_EQ(describe(b.tracklist(0, bass)), describe({{0, control(0, 10, 63)}}));
    EXPECT_EQ(b.trackpan(bass), -1);
    EXPECT_EQ(b.trackprogram(0), -1) << "channel 1 is no style track";
}

TEST(StyleEncoder, AFileOfSetUpEventsOnlyIsAnEmptyVariant) {
    VariantMidi m;
    m.track().trackname("Drum").control(0, 10, 7, 100).program(0, 10, 0).marker(0, "end-init 10");
    StyleBuilder b;
    ASSERT_TRUE(load(b, m, "setuponly.mid"));
    EXPECT_EQ(b.variantmeasures(0), 0u);
    EXPECT_EQ(b.trackvolume(drum), 100);
}

TEST(StyleEncoder, SettingsTextsNameKeyAndTempo) {
    VariantMidi m;
    m.trackname("MyStyle 1234").text(0, 1, "Var2 CV3").text(0, 1, "CHORDMAP:M7b5, m7");
    m.text(0, 1, "RETRIGGER: Bass = on,Acc1=OFF").text(0, 1, "WRAP:Acc2=13,Acc3=3").text(0, 1, "TENSION:Acc2=ON");
    m.keysignature(0, 0, 1).tempo(0, 2000000);
    m.track().trackname("Drum");
    StyleBuilder b;
    b.setretrigger(3, true);
    ASSERT_TRUE(load(b, m, "texts.mid", 1, 2));
    EXPECT_EQ(b.stylename(), "MyStyle 12");
    EXPECT_EQ(b.chordmap(1, 3), 2);
    EXPECT_EQ(b.chordmap(1, 9), 2);
    EXPECT_EQ(b.chordmap(1, 0), 255);
    EXPECT_TRUE(b.retrigger(2));
    EXPECT_FALSE(b.retrigger(3));
    EXPECT_EQ(b.wrap(4), 8);
    // Acc3=3 is stored as 2, one below, and applied even though the entry before it was refused.
    EXPECT_EQ(b.wrap(5), 2);
    EXPECT_TRUE(b.tension(4));
    EXPECT_EQ(b.variantkey(variantindex(1, 2)), 1);
    EXPECT_EQ(b.tempo(), 40) << "30 beats per minute are raised to 40";

    VariantMidi fast;
    fast.tempo(0, 200000).trackname("Other");
    ASSERT_TRUE(load(b, fast, "fast.mid", 0, 0));
    EXPECT_EQ(b.tempo(), 240) << "300 beats per minute are cut to 240; the last file wins";
    EXPECT_EQ(b.stylename(), "MyStyle 12") << "the first name wins";
}

TEST(StyleEncoder, LongNotesOfPitchedTracksAskForRetrigger) {
    VariantMidi m(480);
    // The limit is two quarters, 960 units here: exactly 960 counts as long, 959 does not, and
    // even 5000 does not mark the drum track.
    m.note(0, 960, 12, 40).note(0, 959, 13, 40).note(0, 5000, 10, 36);
    StyleBuilder b;
    ASSERT_TRUE(load(b, m, "long.mid"));
    EXPECT_TRUE(b.longnotes(bass));
    EXPECT_FALSE(b.longnotes(acc1));
    EXPECT_FALSE(b.longnotes(drum));
}

TEST(StyleEncoder, AVariantLoadedTwiceCollectsBothLoads) {
    VariantMidi m;
    m.note(0, 96, 10, 36);
    StyleBuilder b;
    ASSERT_TRUE(load(b, m, "twice.mid"));
    // A second load appends instead of replacing, so the same note is stored twice.
    ASSERT_TRUE(load(b, m, "twice.mid"));
    EXPECT_EQ(describe(b.tracklist(0, drum)), describe({{0, note(0, 48, 100, 36)}, {0, note(0, 48, 100, 36)}}));
}

TEST(StyleEncoder, AFileThatBreaksOffLeavesNoTrace) {
    // A note on channel 10 that completes, then a byte no MIDI file may hold in a track.
    const std::vector<uint8_t> bytes = {
        'M',  'T',  'h',  'd',  0,   0, 0, 6, 0,  0,    0,    1,  0,
        192,  'M',  'T',  'r',  'k', 0, 0, 0, 16, 0x00, 0x99, 36, 100,  // note on
        0x60, 0x89, 36,   64,                                           // note off 96 later
        0x83, 0x60, 0xF1,                                               // 480 later: not a valid command
        0x00, 0xFF, 0x2F, 0x00,
    };
    const std::string path = scratch("broken.mid");
    {
        // The inner block closes the stream, so the bytes have left its buffer before the file is
        // read.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    StyleBuilder b;
    // A tempo other than the default of 120, so that a reset by the failed load would show; the
    // note completed before the bad byte must not arrive either.
    b.settempo(99);
    EXPECT_FALSE(b.loadvariant(path, 0, 0, "i3"));
    EXPECT_EQ(b.tracklist(0, drum).count(), 0u);
    EXPECT_EQ(b.tempo(), 99);

    const std::string text = scratch("notmidi.mid");
    std::ofstream(text) << "this is no MIDI file";
    EXPECT_FALSE(b.loadvariant(text, 0, 0, "i3"));
}

class KeyboardTranslation : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratch("keyboards");
        std::filesystem::create_directories(dir_);
        // The two keyboards give the banks different numbers, GM is 3 here and 0 on tst, so a
        // translated bank cannot be mistaken for an untranslated one. The MIDI section of tst ties
        // a bank and its programs to the two bank select values and the program sent: 120, 0
        // selects bank 5.
        std::ofstream(dir_ + "/krgi3.p") << "[KEYBOARD]\ni3\n[BANK]\nGM = 3, 0-127, General\nDRUM = 2, 0-63, Kits\n";
        std::ofstream(dir_ + "/krgtst.p") << "[KEYBOARD]\ntst\n[BANK]\nGM = 0, 0-127, General\nDRUM = 5, 0-63, Kits\n"
                                             "[MIDI]\n0, 0-127 : 0, 0, 0-127\n5, 0-63 : 120, 0, 0-63\n";
        setresourcepath(dir_ + "/program");
    }
    // Without this, later tests would find the descriptions and no longer get bank 0 with program
    // % 64.
    void TearDown() override { setresourcepath(""); }
    std::string dir_;
};

TEST_F(KeyboardTranslation, ProgramsAreTranslatedToTheStyleNumbering) {
    VariantMidi m;
    m.control(0, 13, 0, 0).control(0, 13, 32, 0).program(0, 13, 70);               // GM bank of the input keyboard
    // 120, 0 is bank 5 of tst, its DRUM bank; DRUM is bank 2 on i3, and kit 5 keeps its number.
    m.control(0, 10, 0, 120).control(0, 10, 32, 0).program(0, 10, 5);              // drum kit 5
    m.control(0, 11, 0, 0).control(0, 11, 32, 0).program(0, 11, 5);                // a GM sound on the Perc track
    // Just the first of the two bank select controls is sent here. The second program, at file
    // unit 96, is an event at 96 / 2 = 48 and is translated like a default: GM 71 becomes bank 3,
    // program 71.
    m.control(0, 12, 0, 0).program(0, 12, 70).marker(1, "x").program(96, 12, 71);  // event after the start
    StyleBuilder b;
    ASSERT_TRUE(load(b, m, "translate.mid", 0, 0, "tst"));
    EXPECT_EQ(b.trackbank(acc1), 3);
    EXPECT_EQ(b.trackprogram(acc1), 70);
    EXPECT_EQ(b.trackbank(drum), 2);
    EXPECT_EQ(b.trackprogram(drum), 5);
    // Only other banks matched: the drum bank's first kit is what is stored.
    EXPECT_EQ(b.trackbank(perc), 2);
    EXPECT_EQ(b.trackprogram(perc), 0);
    EXPECT_EQ(describe(b.tracklist(0, bass)), describe({{0, program(48, 71, 3)}}));
}
