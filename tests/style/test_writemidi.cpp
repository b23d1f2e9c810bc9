/*
 * Converts small made-up styles to MIDI files and compares the result with written-out event
 * lists. A StyleFixture is saved as a style file, StyleReader opens and reads one variation and
 * chord variation of it, writemidi translates that for an output keyboard, and dumpmidi turns the
 * file back into text lines. Chunk 1 is the conductor and chunks 2 to 7 are the six tracks, on
 * channels 9 to 14 counted from 0. Offsets double on the way, from 96 units to 192 ticks per
 * quarter. Keyboard descriptions are found through the resource path, so useresources has to run
 * before a conversion that needs them.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "keyboard/ResourcePath.h"
#include "style/StyleReader.h"
#include "support/StyleFixture.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// Keyboard descriptions of the tests: the style's own keyboard and an output keyboard "gm" whose
// banks sit at other numbers and whose set-up messages open every file.
const char* i3description = "[KEYBOARD]\n"
                            "i3\n"
                            "[BANK]\n"
                            "A = 0, 0-63, BankA\n"
                            "B = 1, 0-63, BankB\n"
                            "DRUM = 2, 0-15, Kits\n"
                            "[MIDI]\n"
                            "0, 0-63 : 0, 0, 0-63\n"
                            "1, 0-63 : 0, 0, 64-127\n"
                            "2, 0-15 : 62, 0-1, 0-15\n";
// Bank A is 0 in the style's keyboard and 5 here, and B has no counterpart, so the tests can tell
// translation from copying. A [MIDI] line maps a bank and its programs to bank MSB, LSB and MIDI
// programs: program 5 of A becomes 121, 3 and 64 + 5 = 69. Where the LSB is a range, its first
// number is expected.
const char* gmdescription = "[KEYBOARD]\n"
                            "gm\n"
                            "[BANK]\n"
                            "A = 5, 0-63, BankA\n"
                            "DRUM = 7, 0-15, Kits\n"
                            "[MIDI]\n"
                            "5, 0-63 : 121, 3-4, 64-127\n"
                            "7, 0-15 : 120, 1, 0-15\n"
                            "[MIDI-INIT]\n"
                            "0xF0 0x7E 0x7F 0x09 0x01 0xF7\n"
                            "0xB9 0x79 0x00\n";

fs::path scratchdir() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The directory is named after the running test, so this works only inside one. It is emptied
    // first, or files of an earlier run could satisfy the existence checks.
    fs::path dir = fs::path(TEST_TMP_DIR) / "writemidi" / info->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void writetext(const fs::path& path, const char* text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A resource directory with both descriptions (or only some of them).
void useresources(const fs::path& dir, bool i3 = true, bool gm = true) {
    fs::create_directories(dir / "res");
    // A missing description is simulated by not writing it.
    if (i3) writetext(dir / "res" / "krgi3.p", i3description);
    if (gm) writetext(dir / "res" / "krggm.p", gmdescription);
    // The descriptions lie beside the path given here. Its last part, program, is never created.
    setresourcepath((dir / "res" / "program").string());
}

// Holds copies of what a conversion left behind, so it stays valid when the reader is gone. A true
// ok does not imply a file, since an empty variant may be skipped with success; exists tells the
// two apart, and dump stays empty without a file.
struct Conversion {
    bool ok = false;
    Lines dump;
    std::vector<std::string> messages;
    bool exists = false;
};

Conversion convert(const StyleFixture& f, const fs::path& dir, int variation, int chordvariation,
                   const std::string& keyboard = "gm", bool generateempty = false) {
    Conversion c;
    fs::path style = dir / "style.sty";
    fs::path out = dir / "out.mid";
    // These are EXPECT checks because an ASSERT needs a function that returns void.
    EXPECT_TRUE(f.write(style.string()));
    // A test may convert twice in one directory. Without this, the first output would make exists
    // true for a second run that wrote nothing.
    fs::remove(out);
    StyleReader r;
    r.generateempty_ = generateempty;
    EXPECT_TRUE(r.open(style.string(), 0, variation, chordvariation));
    // The result of read() is not checked here, so ok reflects writemidi alone.
    r.read();
    c.ok = r.writemidi(out.string(), keyboard);
    for (int i = 0; i < r.messages().count(); ++i) c.messages.push_back(r.messages().item(i));
    c.exists = fs::exists(out);
    if (c.exists) c.dump = dumpmidi(out.string());
    return c;
}

// The lines of a style track chunk after its set-up events (name ... end-init).
Lines trackevents(const Lines& dump, int chunk) {
    Lines lines = chunklines(dump, chunk);
    size_t i = 0;
    while (i < lines.size() && lines[i].find("text6 end-init") == std::string::npos) ++i;
    // Without an end-init line the whole chunk comes back, so a failed comparison shows what was
    // there.
    return i < lines.size() ? Lines(lines.begin() + static_cast<long>(i) + 1, lines.end()) : lines;
}

Lines setupof(int channel, const std::string& name, int pan, int volume, int msb, int lsb, int program) {
    std::string c = std::to_string(channel);
    Lines l = {"0 text3 " + name};
    // A negative pan stands for a track that leaves its pan to the program, so no pan line is
    // expected.
    if (pan >= 0) l.push_back("0 control " + c + " 10 " + std::to_string(pan));
    l.push_back("0 control " + c + " 7 " + std::to_string(volume));
    // Bank select has to come before the program change, because in MIDI a bank takes effect only
    // with the next program change.
    l.push_back("0 control " + c + " 0 " + std::to_string(msb));
    l.push_back("0 control " + c + " 32 " + std::to_string(lsb));
    l.push_back("0 program " + c + " " + std::to_string(program));
    // The marker counts channels from 1, the event lines from 0.
    l.push_back("0 text6 end-init " + std::to_string(channel + 1));
    return l;
}

}  // namespace

TEST(WriteMidi, EmptyVariantWritesNothingUnlessAsked) {
    fs::path dir = scratchdir();
    useresources(dir);
    StyleFixture f;
    // Only Var1 CV1 gets events, so the variant converted below, Var2 CV2, is empty although the
    // style is not.
    f.settrack(0, 0, 0, 0, TrackBytes().measure().note(0, 100, 96, 36).end());
    f.setname(0, "Pop8");
    f.header(0).tempo = 120 - 30;
    f.header(0).wrap = {7, 7, 7, 7};
    f.header(0).retrigger = 0x04;
    for (int t = 0; t < 6; ++t) {
        f.header(0).trackvolume[t] = static_cast<uint8_t>(90 + t);
        // 15 is the centre and becomes 64; 31 leaves the pan to the program, which is why Perc is
        // expected without a pan line.
        f.header(0).trackpan[t] = static_cast<uint8_t>(t == 1 ? 31 : 15);
        f.header(0).trackbank[t] = 0;
        f.header(0).trackprogram[t] = static_cast<uint8_t>(t);
    }
    // Var2's chord map is all CV1: CV2 gets no chord types.
    Conversion skipped = convert(f, dir, 1, 1);
    // Skipping an empty variant counts as success, so a caller must not take true to mean that a
    // file was written.
    EXPECT_TRUE(skipped.ok);
    EXPECT_FALSE(skipped.exists);

    Conversion c = convert(f, dir, 1, 1, "gm", true);
    ASSERT_TRUE(c.ok);
    ASSERT_TRUE(c.exists);
    ASSERT_FALSE(c.dump.empty());
    // Format 1, one conductor plus six tracks, 192 ticks to the quarter.
    EXPECT_EQ(c.dump[0], "header 1 7 192");
    // The output keyboard's set-up messages come first, the sysex shown without its leading F0. No
    // chord type uses CV2, so there is no CHORDMAP text. The tempo is 60000000 / 120 = 500000
    // microseconds per quarter, and without measures the track ends at tick 0.
    const Lines conductor = {
        "0 sysex 7E 7F 09 01 F7",
        "0 control 9 121 0",
        "0 text3 Pop8",
        "0 text2 KORG-i Style to MIDI file converter",
        "0 text1 Var2 CV2",
        "0 text1 RETRIGGER:Bass=ON,Acc1=OFF,Acc2=OFF,Acc3=OFF",
        "0 text1 WRAP:Bass=8,Acc1=8,Acc2=8,Acc3=8",
        "0 text1 TENSION:Acc1=OFF,Acc2=OFF,Acc3=OFF",
        "0 key 0 0",
        "0 timesig 4/4 24 8",
        "0 tempo 500000",
        "0 text6 end-track",
    };
    EXPECT_EQ(chunklines(c.dump, 1), conductor);
    for (int t = 0; t < 6; ++t) {
        SCOPED_TRACE(t);
        // program t of bank A maps to the output keyboard's bank A: MSB 121, LSB 3, MIDI program 64 + t
        Lines expected = setupof(9 + t, trackname(t), t == 1 ? -1 : 64, 90 + t, 121, 3, 64 + t);
        EXPECT_EQ(chunklines(c.dump, 2 + t), expected);
    }
    EXPECT_TRUE(chunklines(c.dump, 8).empty());
    // Searching backwards from position 0 can match only a prefix, so the word may still occur
    // later in a line.
    for (const std::string& line : c.dump) EXPECT_NE(line.rfind("error", 0), 0u) << line;
}

TEST(WriteMidi, ConductorTextsKeyTempoAndMeterGrid) {
    fs::path dir = scratchdir();
    useresources(dir);
    StyleFixture f;
    f.setname(0, "Waltz Time");
    StyleHeader& h = f.header(0);
    // The stored 40 means 70 beats per minute, and 60000000 / 70 = 857142.86 is cut to 857142.
    h.tempo = 70 - 30;
    h.meter = 19;
    // 0x3C sets bits 2 to 5, the four tracks that have retrigger. The tension value 0x28 below
    // leaves out bit 4, so Acc2 is off.
    h.retrigger = 0x3C;
    h.wrap = {0, 11, 4, 9};
    h.tension = 0x28;
    h.variantkey[variantindex(1, 0)] = 19;  // A minor
    // Each chord map row belongs to a variation and gives a chord variation for each chord type.
    // Three types point at CV1 and the others at CV3, so the text for CV1 names three.
    for (int c = 0; c < 20; ++c) h.chordmap[1][c] = static_cast<uint8_t>(c < 3 ? 0 : 2);
    // Two 4/4 measures, two 3/4 measures, one 6/8 measure from a pattern, then 4/4 again.
    f.setpattern(0, 0, TrackBytes().measure(37).note(0, 80, 10, 50).end(), 37);
    // The measures start at ticks 0, 768, 1536, 2112, 2688 and 3264 and end at 4032. A signature
    // is written only where the meter changes, so the second measure in the same meter adds no
    // line.
    f.settrack(0, 1, 0, 2, TrackBytes().measure().measure().measure(18).measure(18).reference(0).measure(19).end());
    f.settrack(0, 1, 0, 3, TrackBytes().measure(24).end());  // only the first track with measures counts
    Conversion c = convert(f, dir, 1, 0);
    ASSERT_TRUE(c.ok);
    const Lines expected = {
        "0 sysex 7E 7F 09 01 F7",
        "0 control 9 121 0",
        "0 text3 Waltz Time",
        "0 text2 KORG-i Style to MIDI file converter",
        "0 text1 Var2 CV1",
        "0 text1 CHORDMAP:Major,M6,M7",
        "0 text1 RETRIGGER:Bass=ON,Acc1=ON,Acc2=ON,Acc3=ON",
        "0 text1 WRAP:Bass=1,Acc1=12,Acc2=5,Acc3=10",
        "0 text1 TENSION:Acc1=ON,Acc2=OFF,Acc3=ON",
        "0 key 3 1",
        "0 timesig 4/4 24 8",
        "0 tempo 857142",
        "1536 timesig 3/4 24 8",
        "2688 timesig 6/8 24 8",
        "3264 timesig 4/4 24 8",
        "4032 text6 end-track",
    };
    EXPECT_EQ(chunklines(c.dump, 1), expected);
    // The pattern's note sits at the start of the 6/8 measure.
    EXPECT_EQ(trackevents(c.dump, 4), (Lines{"2688 noteon 11 50 80", "2708 noteoff 11 50 80"}));

    // Every chord type on CV1: the whole list, in chord type order.
    for (int k = 0; k < 20; ++k) h.chordmap[1][k] = 0;
    // h still refers to the fixture's header and convert saves the style again, so the changed
    // chord map reaches this conversion.
    Conversion all = convert(f, dir, 1, 0);
    Lines conductor = chunklines(all.dump, 1);
    // The size check is fatal because index 5 would otherwise read past the end. The chord map
    // stands there after two set-up messages, the name, the converter text and the variant.
    ASSERT_GT(conductor.size(), 5u);
    EXPECT_EQ(conductor[5],
              "0 text1 CHORDMAP:Major,M6,M7,M7b5,sus4,sus2,M7sus4,minor,m6,m7,m7b5,mM7,7th,7b5,7sus4,dim,dimM7,aug,"
              "aug7,augM7");
}

TEST(WriteMidi, FirstMeasureInTheHeadersMeterWritesNoSecondSignature) {
    fs::path dir = scratchdir();
    useresources(dir);
    StyleFixture f;
    f.header(0).meter = 18;
    // The header's 3/4 already stands at tick 0. The change to 4/4 comes after one measure at 576,
    // and the end at 576 + 768 = 1344.
    f.settrack(0, 0, 0, 0, TrackBytes().measure(18).measure(19).end());
    Conversion c = convert(f, dir, 0, 0);
    ASSERT_TRUE(c.ok);
    Lines conductor = chunklines(c.dump, 1);
    Lines signatures;
    // The end-track line is kept along with the signatures so that the length is checked as well.
    for (const std::string& l : conductor)
        if (l.find("timesig") != std::string::npos || l.find("end-track") != std::string::npos) signatures.push_back(l);
    EXPECT_EQ(signatures, (Lines{"0 timesig 3/4 24 8", "576 timesig 4/4 24 8", "1344 text6 end-track"}));
}

TEST(WriteMidi, NotesAcrossMeasuresAndClamping) {
    fs::path dir = scratchdir();
    useresources(dir);
    StyleFixture f;
    // A 4/4 measure has 384 units, so the first note stops there and not at 300 + 200 = 500. The
    // value 510 is no time: as a length it means that the note goes on into the next measure, as a
    // start that it came from an earlier one. Key 62 crosses three measures this way, on at 2 *
    // 100 = 200 and off at 1536 + 2 * 48 = 1632.
    f.settrack(0, 0, 0, 0,
               TrackBytes()
                   .measure()
                   .note(300, 100, 200, 60)  // clamped to the measure end
                   .note(100, 64, 510, 62)   // runs on
                   .measure()
                   .note(510, 64, 510, 62)  // in between: nothing
                   .note(510, 90, 96, 64)   // a continued piece: note-off only
                   .measure()
                   .note(510, 64, 48, 62)  // the end of the long note
                   .note(511, 50, 20, 65)  // 511 is no start: no note-on, and past the end: no note-off
                   .note(400, 50, 20, 66)  // starts past the 4/4 measure: nothing
                   .note(0, 127, 0, 67)    // velocity kept even, zero length
                   .end());
    Conversion c = convert(f, dir, 0, 0);
    ASSERT_TRUE(c.ok);
    // The note-off of key 64 at 768 + 2 * 96 = 960 is written although no note-on precedes it, and
    // it carries the velocity of its own piece. Lines come in time order, not in stored order.
    const Lines expected = {
        "200 noteon 9 62 64",   "600 noteon 9 60 100",   "768 noteoff 9 60 100", "960 noteoff 9 64 90",
        "1536 noteon 9 67 126", "1536 noteoff 9 67 126", "1632 noteoff 9 62 64",
    };
    EXPECT_EQ(trackevents(c.dump, 2), expected);
}

TEST(WriteMidi, ChannelEventsProgramsAndTheirOrder) {
    fs::path dir = scratchdir();
    useresources(dir);
    StyleFixture f;
    // Variation 8 is Fill1 and track 5 is Acc3, hence channel 14 and chunk 7. The arguments of a
    // program event are offset, program and bank of the style's keyboard.
    f.settrack(0, 8, 1, 5,
               TrackBytes()
                   .measure()
                   .control(10, 11, 90)
                   .control(10, 1, 20)
                   .note(10, 100, 20, 72)
                   .bend(20, 8192 + 300)
                   .pressure(30, 45)
                   .polypressure(40, 72, 33)
                   .program(50, 5, 0)      // bank A: translated
                   .program(60, 3, 2)      // a drum kit: to the output's kits
                   .program(70, 9, 1)      // bank B has no counterpart: bank 0/0, program as stored
                   .control(500, 64, 0)    // placed past the measure end as its offset says
                   .control(80, 200, 255)  // stored values above 127 are clipped
                   .end());
    Conversion c = convert(f, dir, 8, 1);
    ASSERT_TRUE(c.ok);
    // Controls and note at tick 20 keep their stored order, but the control at 1000 moves behind
    // the one at 160, which was stored after it. At tick 60 the note-off comes before the
    // pressure. Each program event becomes two bank selects and a program change at one tick, in
    // that order.
    const Lines expected = {
        "20 control 14 11 90",    "20 control 14 1 20",   "20 noteon 14 72 100",      "40 bend 14 8492",
        "60 noteoff 14 72 100",   "60 pressure 14 45",    "80 polypressure 14 72 33", "100 control 14 0 121",
        "100 control 14 32 3",    "100 program 14 69",    "120 control 14 0 120",     "120 control 14 32 1",
        "120 program 14 3",       "140 control 14 0 0",   "140 control 14 32 0",      "140 program 14 9",
        "160 control 14 127 127", "1000 control 14 64 0",
    };
    EXPECT_EQ(trackevents(c.dump, 7), expected);
    EXPECT_EQ(chunklines(c.dump, 1)[4], "0 text1 Fill1 CV2");
}

TEST(WriteMidi, ProgramOnTheDrumTrackForTheSameKeyboard) {
    fs::path dir = scratchdir();
    useresources(dir);
    StyleFixture f;
    // The output keyboard is the style's own here, yet banks still go through its [MIDI] section:
    // bank 2 becomes MSB 62 and LSB 0, the first number of 0-1.
    f.header(0).trackbank[0] = 2;
    f.header(0).trackprogram[0] = 1;
    f.header(0).trackpan[0] = 31;
    f.header(0).trackvolume[0] = 127;
    f.settrack(0, 0, 0, 0, TrackBytes().measure().program(48, 5, 2).end());
    Conversion c = convert(f, dir, 0, 0, "i3");
    ASSERT_TRUE(c.ok);
    Lines chunk = chunklines(c.dump, 2);
    Lines expected = setupof(9, "Drum", -1, 127, 62, 0, 1);
    // Offset 48 is tick 96, so the program of the set-up, 1, holds until then.
    for (const char* l : {"96 control 9 0 62", "96 control 9 32 0", "96 program 9 5"}) expected.push_back(l);
    EXPECT_EQ(chunk, expected);
    EXPECT_TRUE(c.messages.empty());
    // No set-up messages in the i3 description: the conductor starts with the style name.
    EXPECT_EQ(chunklines(c.dump, 1)[0], "0 text3 ");
}

TEST(WriteMidi, MissingDescriptionsAreNotedButDoNotStop) {
    fs::path dir = scratchdir();
    useresources(dir, false, false);
    StyleFixture f;
    // Program 70 is above the 0-63 that the descriptions list, so it can come out unchanged only
    // if nothing translates or limits it.
    f.header(0).trackprogram[2] = 70;
    f.settrack(0, 0, 0, 2, TrackBytes().measure().program(0, 9, 1).end());
    Conversion c = convert(f, dir, 0, 0);
    ASSERT_TRUE(c.ok);
    // The second text contains krgXXX.p literally, whatever output keyboard was asked for.
    EXPECT_EQ(c.messages, (std::vector<std::string>{"program definition file krgi3.p not found",
                                                    "program definition file krgXXX.p for midi output not found"}));
    // No translation: bank 0/0 and the program as stored; no set-up messages.
    EXPECT_EQ(chunklines(c.dump, 1)[0], "0 text3 ");
    Lines chunk = chunklines(c.dump, 4);
    ASSERT_GE(chunk.size(), 6u);
    // Index 5 follows the name, pan, volume and the two bank selects.
    EXPECT_EQ(chunk[5], "0 program 11 70");
    EXPECT_EQ(trackevents(c.dump, 4), (Lines{"0 control 11 0 0", "0 control 11 32 0", "0 program 11 9"}));
}

TEST(WriteMidi, MissingMeasuresDoNotMoveTheTrack) {
    fs::path dir = scratchdir();
    useresources(dir);
    StyleFixture f;
    // Measure 1 refers to a pattern that does not exist: the track skips it without moving on,
    // while the grid of the conductor (taken from the Drum track) goes on in the meter in force.
    f.settrack(0, 0, 0, 0, TrackBytes().measure().reference(150).measure().note(0, 100, 10, 40).end());
    Conversion c = convert(f, dir, 0, 0);
    ASSERT_TRUE(c.ok);
    // The note belongs to the third measure but sounds at 768, because only the first measure
    // moved the track on. The conductor counts all three: 3 * 768 = 2304.
    EXPECT_EQ(trackevents(c.dump, 2), (Lines{"768 noteon 9 40 100", "788 noteoff 9 40 100"}));
    EXPECT_EQ(chunklines(c.dump, 1).back(), "2304 text6 end-track");
}

TEST(WriteMidi, UnwritablePathFailsWithTheMessage) {
    fs::path dir = scratchdir();
    useresources(dir);
    StyleFixture f;
    f.settrack(0, 0, 0, 0, TrackBytes().measure().end());
    ASSERT_TRUE(f.write((dir / "style.sty").string()));
    StyleReader r;
    // Opening and reading are fatal checks, because writemidi also fails without a successful read
    // and the test would then pass its first check for the wrong reason.
    ASSERT_TRUE(r.open((dir / "style.sty").string(), 0, 0, 0));
    ASSERT_TRUE(r.read());
    EXPECT_FALSE(r.writemidi((dir / "no" / "such" / "dir" / "v11.mid").string(), "gm"));
    // The general message comes first, followed by the system's reason.
    ASSERT_EQ(r.messages().count(), 2);
    EXPECT_STREQ(r.messages().item(0), "write midi file error, probably wrong path or disk full!");
    EXPECT_STREQ(r.messages().item(1), "No such file or directory") << "and why";
}

TEST(WriteMidi, WriteErrorFailsAndLeavesNoFile) {
    fs::path dir = scratchdir();
    useresources(dir);
    StyleFixture f;
    TrackBytes busy;
    // 640 notes give 1280 note events of at least three bytes each, well above the 2000-byte limit
    // set below. The style file itself is also larger than that limit, so it has to be written
    // before the limit applies.
    for (int m = 0; m < 40; ++m) {
        busy.measure();
        for (int k = 0; k < 16; ++k) busy.note(24 * k, 100, 20, 36 + k);
    }
    f.settrack(0, 0, 0, 0, busy.end());
    ASSERT_TRUE(f.write((dir / "style.sty").string()));
    StyleReader r;
    ASSERT_TRUE(r.open((dir / "style.sty").string(), 0, 0, 0));
    ASSERT_TRUE(r.read());

    // A file size limit makes the writes fail the way a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered, since an unprivileged process could not raise a lowered hard
    // limit again.
    small.rlim_cur = 2000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool ok = r.writemidi((dir / "v11.mid").string(), "gm");
    // The limit applies to the whole process, so it is lifted before the checks, whose output may
    // itself go to a file.
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_FALSE(ok);
    ASSERT_GE(r.messages().count(), 1);
    // Here the general message comes last, after the specific cause, unlike the failure to open a
    // path, where it comes first.
    EXPECT_STREQ(r.messages().item(r.messages().count() - 1),
                 "write midi file error, probably wrong path or disk full!");
    EXPECT_TRUE(r.messages().contains("write error (maybe disk full)"));
    EXPECT_FALSE(fs::exists(dir / "v11.mid"));
    // Looking at the whole directory also catches a partial file left under another name.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_TRUE(entry.path().filename() == "style.sty" || entry.path().filename() == "res") << entry.path();

    // Without the limit the same reader writes the file.
    EXPECT_TRUE(r.writemidi((dir / "v11.mid").string(), "gm"));
    EXPECT_TRUE(fs::exists(dir / "v11.mid"));
}

TEST(WriteMidi, WithoutASuccessfulReadNothingIsWritten) {
    fs::path dir = scratchdir();
    StyleReader r;
    // With empty variants allowed, skipping one cannot be the reason that no file appears.
    r.generateempty_ = true;
    EXPECT_FALSE(r.writemidi((dir / "v11.mid").string(), "gm"));
    // The refusal is reported exactly once, with no further message such as one about keyboard
    // descriptions.
    EXPECT_EQ(r.messages().count(), 1);
    EXPECT_FALSE(fs::exists(dir / "v11.mid"));
}
