/*
 * Feeds notes, controls, programs and settings texts to a StyleBuilder and reads back what it
 * stored. A position goes in as a measure and an offset in units; the builder turns the event into
 * a track default, or into four-byte events in the measure list of its variant and track, or
 * refuses it with a message. eventsof unpacks such a list and sameevents compares it byte for byte
 * with the expected one. Whether an initial volume, pan or program can become a default depends on
 * call order: startfile opens that chance for the next file, and endinit closes it for a track.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "style/StyleBuilder.h"
#include "style/StyleEvent.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

// The track that the messages and settings texts call Bass; Acc1 to Acc3 follow as 3 to 5.
constexpr int bass = 2;

// A stored event knows only its offset within a measure, so the measure is carried beside it.
struct Placed {
    uint32_t measure;
    StyleEvent event;
};

// The events of every measure of a list, measure by measure, in stored order.
std::vector<Placed> eventsof(const MeasureList& list) {
    std::vector<Placed> out;
    for (uint32_t m = 0; m < list.count(); ++m) {
        const std::vector<uint8_t>& data = list.block(m)->data();
        // Each event is four bytes and is built from a pointer to its first; the condition keeps
        // that pointer from running past the end of the block.
        for (size_t i = 0; i + 4 <= data.size(); i += 4) out.push_back({m, StyleEvent(&data[i])});
    }
    return out;
}

::testing::AssertionResult sameevents(const std::vector<Placed>& got, const std::vector<Placed>& want) {
    // The sizes are compared first, so the loop can index both lists, and a missing or surplus
    // event is told as a count.
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " events, expected " << want.size();
    // All bytes count, so a difference in velocity or key fails as well, although the text below
    // names only measure, start and length.
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i].measure != want[i].measure || got[i].event.bytes() != want[i].event.bytes())
            return ::testing::AssertionFailure()
                   << "event " << i << ": measure " << got[i].measure << " start " << got[i].event.notestart()
                   << " length " << got[i].event.notelength() << ", expected measure " << want[i].measure << " start "
                   << want[i].event.notestart() << " length " << want[i].event.notelength();
    return ::testing::AssertionSuccess();
}

// makenote takes the velocity before the length; this helper puts start and length side by side,
// as the tables below write them.
StyleEvent note(int start, int length, int velocity = 100, int key = 60) {
    return StyleEvent::makenote(start, velocity, length, key);
}

StyleEvent control(int offset, int controller, int value) {
    return StyleEvent::makechannel(StyleEvent::controlcommand, offset, controller, value);
}

StyleEvent program(int offset, int prog, int bank) {
    return StyleEvent::makechannel(StyleEvent::programcommand, offset, prog, bank);
}

}  // namespace

TEST(StyleBuilder, StartsWithTheDocumentedDefaults) {
    StyleBuilder b;
    EXPECT_EQ(b.tempo(), 120);
    EXPECT_EQ(b.stylename(), "");
    for (int t = 0; t < styletracks; ++t) {
        // -1 stands for a default that no file has set yet.
        EXPECT_EQ(b.trackprogram(t), -1);
        EXPECT_EQ(b.trackbank(t), -1);
        EXPECT_EQ(b.trackvolume(t), -1);
        EXPECT_EQ(b.trackpan(t), -1);
        EXPECT_FALSE(b.retrigger(t));
        EXPECT_FALSE(b.tension(t));
    }
    // The wrap of tracks 0 and 1 is not pinned down here. The value is one below the number in a
    // settings text, so 8 corresponds to "WRAP:...=9".
    for (int t = 2; t < styletracks; ++t) EXPECT_EQ(b.wrap(t), 8);
    // 255 marks a chord type to which no chord variation is assigned.
    EXPECT_EQ(b.chordmap(0, 0), 255);
    EXPECT_EQ(b.chordmap(9, 19), 255);
    for (int v = 0; v < stylevariants; ++v) {
        EXPECT_EQ(b.variantmeasures(v), 0u);
        EXPECT_EQ(b.variantkey(v), 0);
        for (int t = 0; t < styletracks; ++t) EXPECT_EQ(b.tracklist(v, t).count(), 0u);
    }
}

// The number 510 is a mark, not a position: as a length it says that the note runs on into the
// next measure, as a start that the piece continues from the one before. A note from measure 1,
// unit 192 to measure 2, unit 384 thus becomes (192, 510) and (510, 384).
TEST(StyleBuilder, NotesAreCutIntoOnePiecePerMeasure) {
    struct Case {
        const char* what;
        // When false, sm and so are ignored: the case with 7, 7 still begins in measure 0 with a
        // continued piece.
        bool started;
        uint32_t sm, so;
        // When false, em and eo are ignored: the case with 9, 9 ends in the measure where it
        // starts, with the running-on mark as its length, and adds no further measure.
        bool stopped;
        uint32_t em, eo;
        uint32_t measures;
        std::vector<Placed> events;
    };
    const Case cases[] = {
        {"inside one measure", true, 0, 192, true, 0, 288, 1, {{0, note(192, 96)}}},
        {"into the next measure", true, 1, 192, true, 2, 384, 3, {{1, note(192, 510)}, {2, note(510, 384)}}},
        {"over a whole measure",
         true,
         0,
         100,
         true,
         2,
         50,
         3,
         {{0, note(100, 510)}, {1, note(510, 510)}, {2, note(510, 50)}}},
        {"note-off without note-on", false, 7, 7, true, 0, 96, 1, {{0, note(510, 96)}}},
        {"note-off without note-on, later measure",
         false,
         0,
         0,
         true,
         2,
         96,
         3,
         {{0, note(510, 510)}, {1, note(510, 510)}, {2, note(510, 96)}}},
        {"never stopped", true, 1, 10, false, 9, 9, 2, {{1, note(10, 510)}}},
        {"latest start that fits", true, 0, 509, true, 1, 5, 2, {{0, note(509, 510)}, {1, note(510, 5)}}},
        {"zero length", true, 0, 40, true, 0, 40, 1, {{0, note(40, 0)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StyleBuilder b;
        EXPECT_TRUE(b.addnote(0, bass, c.started, c.sm, c.so, c.stopped, c.em, c.eo, 100, 60));
        // The count also covers empty measures, which eventsof cannot show: a note starting in
        // measure 1 needs measure 0 before it.
        EXPECT_EQ(b.tracklist(0, bass).count(), c.measures);
        EXPECT_TRUE(sameevents(eventsof(b.tracklist(0, bass)), c.events));
        EXPECT_EQ(b.messages().count(), 0);
    }
}

TEST(StyleBuilder, VelocityIsStoredEvenAndKeyAndLengthShareAByte) {
    StyleBuilder b;
    // The note ends at unit 560, beyond 510, and is still kept whole, since what is stored is its
    // length of 260 and not its end.
    b.addnote(3, 0, true, 0, 300, true, 0, 300 + 260, 101, 127);
    const StyleEvent e = eventsof(b.tracklist(3, 0)).at(0).event;
    EXPECT_EQ(e.velocity(), 100);
    EXPECT_EQ(e.key(), 127);
    EXPECT_EQ(e.notestart(), 300);
    // Its length of 260 needs bit 8, which shares the last byte with the key.
    EXPECT_EQ(e.notelength(), 260);
    // 260 is 256 + 4, so bit 8 is set and becomes the lowest bit, below the key: 254 + 1 = 255.
    // The velocity gives up its lowest bit, which is why 101 reads back as 100.
    EXPECT_EQ(e.byte(3), 127 * 2 + 1);
    EXPECT_EQ(b.messages().count(), 0);
}

TEST(StyleBuilder, InLongMeasuresOnlyWhatTheFieldsCannotHoldIsCutOrLeftOut) {
    // Measures of a 7/4 variant (672 units): a start and a length each hold 0 to 509.
    struct Case {
        const char* what;
        uint32_t sm, so, em, eo;
        std::vector<Placed> events;
        const char* message;  // "" when the note is kept as it is
    };
    // In the measure where a note starts, the length field holds a duration: 150 to 659 is 509 and
    // fits, while 10 to 600 is 590 and is cut to 509, ending at 519. In a continued piece it holds
    // the end unit itself, so an end at 600 is cut to 509.
    const Case cases[] = {
        {"ends past unit 509", 0, 100, 0, 550, {{0, note(100, 450)}}, ""},
        {"ends at unit 510, the mark of a note running on", 0, 100, 0, 510, {{0, note(100, 410)}}, ""},
        {"ends at unit 511", 0, 2, 0, 511, {{0, note(2, 509)}}, ""},
        {"latest start, to the barline", 0, 509, 0, 672, {{0, note(509, 163)}}, ""},
        {"longest length", 0, 0, 0, 509, {{0, note(0, 509)}}, ""},
        {"longest length, ending past unit 509", 0, 150, 0, 659, {{0, note(150, 509)}}, ""},
        {"length past 509",
         0,
         10,
         0,
         600,
         {{0, note(10, 509)}},
         "Var1 CV1, track Bass, measure 1: note ending at unit 600 of the measure cut to unit 519: notes must be "
         "shorter than 510 units"},
        {"last piece ending past unit 509",
         0,
         300,
         1,
         600,
         {{0, note(300, 510)}, {1, note(510, 509)}},
         "Var1 CV1, track Bass, measure 2: note ending at unit 600 of the measure cut to unit 509: offsets must stay "
         "below unit 510"},
        {"start past 509",
         1,
         520,
         1,
         560,
         {},
         "Var1 CV1, track Bass, measure 2: note starting at unit 520 of the measure left out: notes must start "
         "below unit 510"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StyleBuilder b;
        b.addnote(0, bass, true, c.sm, c.so, true, c.em, c.eo, 100, 60);
        EXPECT_TRUE(sameevents(eventsof(b.tracklist(0, bass)), c.events));
        const std::string message = b.messages().count() > 0 ? b.messages().item(0) : "";
        EXPECT_EQ(message, c.message);
        // One note gives at most one message, even when it is cut into several pieces.
        EXPECT_LE(b.messages().count(), 1);
    }
}

TEST(StyleBuilder, OffsetsBeyondNineBitsAreReportedNotWrapped) {
    StyleBuilder b;
    // A note starting at 510 would read back as a piece continued from an earlier measure.
    EXPECT_FALSE(b.addnote(0, bass, true, 1, 510, true, 1, 520, 100, 60));
    // Nine bits hold 0 to 511, so 512 is the first offset refused and 511 the last one kept. Notes
    // stop earlier, at 509, because 510 is taken as a mark.
    EXPECT_FALSE(b.addcontrol(0, bass, 2, 512, 1, 64));
    EXPECT_TRUE(b.addcontrol(0, bass, 2, 511, 1, 64));
    EXPECT_FALSE(b.addpitchbend(0, 0, 0, 600, 8192));
    // Three refusals, three messages: the control at 511 adds none. The count must hold before the
    // items are read.
    ASSERT_EQ(b.messages().count(), 3);
    EXPECT_EQ(std::string(b.messages().item(0)),
              "Var1 CV1, track Bass, measure 2: note starting at unit 510 of the measure left out: notes must start "
              "below unit 510");
    EXPECT_EQ(std::string(b.messages().item(1)),
              "Var1 CV1, track Bass, measure 3: control change at unit 512 of the measure left out: offsets must stay "
              "below unit 512");
    EXPECT_NE(std::string(b.messages().item(2)).find("track Drum, measure 1: pitch bend at unit 600"),
              std::string::npos);
    EXPECT_TRUE(sameevents(eventsof(b.tracklist(0, bass)), {{2, control(511, 1, 64)}}));
    // A refused event does not lengthen the track either.
    EXPECT_EQ(b.tracklist(0, 0).count(), 0u);
}

TEST(StyleBuilder, ChannelEventsUseTheirOwnCommands) {
    StyleBuilder b;
    // Measure 1 is filled before measure 0, and unit 300 before unit 10. The list reads back by
    // measure, but inside a measure the order of the calls stays; nothing is sorted by offset.
    b.addpitchbend(5, 4, 1, 300, 16383);
    b.addchannelpressure(5, 4, 1, 10, 99);
    b.addpolyaftertouch(5, 4, 0, 20, 61, 7);
    b.addcontrol(5, 4, 0, 30, 64, 127);
    // The bend value 16383 is 14 set bits, stored as two seven-bit halves of 7F. Offset 300 is 256
    // + 44: the first byte takes the 44 and leaves bit 8 to the second.
    EXPECT_TRUE(sameevents(eventsof(b.tracklist(5, 4)),
                           {{0, StyleEvent::makechannel(StyleEvent::polypressurecommand, 20, 61, 7)},
                            {0, control(30, 64, 127)},
                            {1, StyleEvent(300 & 0xFF, 0x11, 0x7F, 0x7F)},
                            {1, StyleEvent::makechannel(StyleEvent::channelpressurecommand, 10, 99, 0)}}));
}

TEST(StyleBuilder, InitialVolumeAndPanBecomeDefaults) {
    constexpr int acc1 = 3;
    StyleBuilder b;
    // The arguments are variant, track, measure, offset, controller and value; controller 7 is
    // volume and 10 is pan.
    EXPECT_TRUE(b.addcontrol(0, acc1, 0, 0, 7, 90));
    EXPECT_TRUE(b.addcontrol(0, acc1, 0, 0, 10, 64));
    EXPECT_EQ(b.trackvolume(acc1), 90);
    // Pan is kept as an index into a table, not as the controller value: 64 gives 15, and 127
    // further down gives 30.
    EXPECT_EQ(b.trackpan(acc1), 15);
    EXPECT_EQ(b.tracklist(0, acc1).count(), 0u) << "a default creates no measure";
    // A second volume in the same file is an event; the pan table value too once pan was taken.
    b.addcontrol(0, acc1, 0, 0, 7, 80);
    b.addcontrol(0, acc1, 0, 0, 10, 0);
    EXPECT_TRUE(sameevents(eventsof(b.tracklist(0, acc1)), {{0, control(0, 7, 80)}, {0, control(0, 10, 0)}}));

    // The next file: the first volume stays, the last pan wins.
    b.startfile();
    // This 50 is taken up as the file's initial volume, yet it neither replaces the 90 nor becomes
    // an event, as the empty list below shows.
    b.addcontrol(1, acc1, 0, 0, 7, 50);
    b.addcontrol(1, acc1, 0, 0, 10, 127);
    EXPECT_EQ(b.trackvolume(acc1), 90);
    EXPECT_EQ(b.trackpan(acc1), 30);
    EXPECT_EQ(b.tracklist(1, acc1).count(), 0u);

    // Not a table value: an event, and pan is no longer pending.
    b.startfile();
    // 63 has no table entry. Storing it as an event uses up the file's one chance, so the 64 after
    // it is stored as an event too and the default stays 30.
    b.addcontrol(2, acc1, 0, 0, 10, 63);
    b.addcontrol(2, acc1, 0, 0, 10, 64);
    EXPECT_EQ(b.trackpan(acc1), 30);
    EXPECT_TRUE(sameevents(eventsof(b.tracklist(2, acc1)), {{0, control(0, 10, 63)}, {0, control(0, 10, 64)}}));

    // After end-init, or later than the very start, everything is an event.
    b.startfile();
    // endinit has to follow startfile, which would otherwise open the chance again.
    b.endinit(acc1);
    b.addcontrol(3, acc1, 0, 0, 7, 11);
    b.startfile();
    // Unit 1 of measure 0 is already too late, and so is unit 0 of measure 1 in the next call.
    b.addcontrol(4, acc1, 0, 1, 7, 12);
    b.addcontrol(4, acc1, 1, 0, 10, 64);
    EXPECT_TRUE(sameevents(eventsof(b.tracklist(3, acc1)), {{0, control(0, 7, 11)}}));
    EXPECT_TRUE(sameevents(eventsof(b.tracklist(4, acc1)), {{0, control(1, 7, 12)}, {1, control(0, 10, 64)}}));
    EXPECT_EQ(b.trackvolume(acc1), 90);
}

TEST(StyleBuilder, InitialProgramIsTheDefaultOnceAndAnEventWhenAVariantDiffers) {
    // Without keyboard descriptions a program translates to bank 0, program % 64.
    constexpr int acc2 = 4;
    StyleBuilder b;
    // 70 % 64 is 6, which becomes the default with bank 0.
    EXPECT_TRUE(b.addprogram(0, acc2, 0, 0, 0, 0, 70));
    EXPECT_EQ(b.trackprogram(acc2), 6);
    EXPECT_EQ(b.trackbank(acc2), 0);
    EXPECT_EQ(b.tracklist(0, acc2).count(), 0u);
    // Same sound in a later file: nothing added.
    b.startfile();
    // 6 % 64 is the same sound as the 70 before, so the comparison is made after translation.
    b.addprogram(1, acc2, 0, 0, 0, 0, 6);
    EXPECT_EQ(b.tracklist(1, acc2).count(), 0u);
    // A variant with its own sound keeps it as an event at offset 0; the default stays.
    b.startfile();
    b.addprogram(2, acc2, 0, 0, 0, 0, 9);
    EXPECT_EQ(b.trackprogram(acc2), 6);
    EXPECT_TRUE(sameevents(eventsof(b.tracklist(2, acc2)), {{0, program(0, 9, 0)}}));
    // Pending is over after the first program of a file, and later programs are always events.
    b.startfile();
    // The first 6 equals the default and is absorbed. The second is identical but comes too late
    // to be initial, so it is stored.
    b.addprogram(3, acc2, 0, 0, 0, 0, 6);
    b.addprogram(3, acc2, 0, 0, 0, 0, 6);
    b.addprogram(3, acc2, 2, 0, 0, 0, 1);
    EXPECT_TRUE(sameevents(eventsof(b.tracklist(3, acc2)), {{0, program(0, 6, 0)}, {2, program(0, 1, 0)}}));
    // After end-init the first program is an event too.
    b.startfile();
    b.endinit(acc2);
    // The program equals the default, but endinit has closed the initial phase, so it is stored
    // all the same.
    b.addprogram(4, acc2, 0, 0, 0, 0, 6);
    EXPECT_TRUE(sameevents(eventsof(b.tracklist(4, acc2)), {{0, program(0, 6, 0)}}));
}

TEST(StyleBuilder, ExtendVariantEndsAtTheBarlineAnEventLiesOn) {
    struct Case {
        uint32_t m, offset, measures;
    };
    // An offset of 0 lies on the barline and needs no measure of its own: 4/0 gives 4 measures,
    // 4/1 gives 5.
    const Case cases[] = {{0, 0, 0}, {0, 5, 1}, {4, 0, 4}, {4, 1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m << "/" << c.offset);
        StyleBuilder b;
        b.extendvariant(7, c.m, c.offset);
        // Every track of the variant grows together, and the neighbouring variant stays empty.
        for (int t = 0; t < styletracks; ++t) EXPECT_EQ(b.tracklist(7, t).count(), c.measures);
        EXPECT_EQ(b.tracklist(6, 0).count(), 0u);
    }
}

TEST(StyleBuilder, SettingsTexts) {
    struct Case {
        const char* text;
        // Tells whether the keyword was understood, not whether anything changed: "WRAP:Acc2=13"
        // is recognised and has no effect. The keyword must be in capitals, whereas on and off may
        // be in either case.
        bool recognised;
    };
    // Var2 CV3: variation 1, chord variation 2.
    StyleBuilder b;
    // These two start switched on so that the OFF words in the texts have something to clear.
    b.setretrigger(3, true);
    b.settension(4, true);
    const Case cases[] = {
        {"CHORDMAP:M7b5, m7", true},
        {"CHORDMAP:M7sus4", true},
        {"CHORDMAP:Majorx,7th", true},
        {"RETRIGGER: Bass = on,Acc1=OFF", true},
        {"RETRIGGER:Acc2 ON", true},       // no equals sign: nothing
        {"RETRIGGER:Acc3=Acc2=ON", true},  // neither word: scanning goes on at "Acc2"
        {"WRAP:Acc2=13", true},            // out of range: ignored
        {"WRAP:Bass=1,Acc3 = 12, Acc1=0", true},
        {"TENSION:Acc1=ON,Bass=ON,Acc2=off", true},
        {"retrigger:Acc2=ON", false},
        {"Var2 CV3", false},
    };
    // All texts go to the same builder, so the checks after the loop see their combined effect.
    for (const Case& c : cases) EXPECT_EQ(b.applysettingstext(1, 2, c.text), c.recognised) << c.text;
    for (int c = 0; c < stylechordtypes; ++c) {
        // The five chord types named in the three CHORDMAP texts; "Majorx" counts as Major despite
        // its extra letter. They get 2, the chord variation passed to the call, and only in the
        // row of variation 1.
        const bool set = c == 3 || c == 9 || c == 6 || c == 0 || c == 12;
        EXPECT_EQ(b.chordmap(1, c), set ? 2 : 255) << chordtypename(c);
        EXPECT_EQ(b.chordmap(0, c), 255);
    }
    EXPECT_TRUE(b.retrigger(2));
    EXPECT_FALSE(b.retrigger(3));
    // Set by "Acc3=Acc2=ON": the scan resumes at Acc2, so Acc2 is switched on and Acc3 stays off.
    EXPECT_TRUE(b.retrigger(4));
    EXPECT_FALSE(b.retrigger(5));
    // Texts count from 1 and the builder from 0: 1 is stored as 0 and 12 as 11. The 0 for Acc1 and
    // the 13 for Acc2 are out of range and leave the default of 8.
    EXPECT_EQ(b.wrap(2), 0);
    EXPECT_EQ(b.wrap(3), 8);
    EXPECT_EQ(b.wrap(4), 8);
    EXPECT_EQ(b.wrap(5), 11);
    EXPECT_TRUE(b.tension(3));
    EXPECT_FALSE(b.tension(4));
    EXPECT_FALSE(b.tension(5));
}

TEST(StyleBuilder, NameTempoAndKeys) {
    StyleBuilder b;
    b.setstylename("");
    b.setstylename("A long style name");
    b.setstylename("Second");
    // The first name given is kept, cut to ten characters, and a later one does not replace it.
    EXPECT_EQ(b.stylename(), "A long sty");
    // Tempos are clamped to 40 to 240 rather than refused, and unlike the name each call replaces
    // the last.
    const std::pair<int, int> tempos[] = {{30, 40}, {300, 240}, {0, 40}, {97, 97}};
    for (auto [given, kept] : tempos) {
        b.settempo(given);
        EXPECT_EQ(b.tempo(), kept);
    }
    struct Key {
        int sharpsflats, minor, code;
    };
    // The code is twice the semitone of the major key with that signature, plus 1 for minor. Three
    // sharps are 3 * 7 = 21, modulo 12 is 9, so 18 for major and 19 for minor. Eight sharps are
    // out of range and give 0, not the code set just before.
    const Key keys[] = {{0, 1, 1}, {0, 0, 0},  {3, 0, 18},  {3, 1, 19}, {-7, 0, 22},
                        {7, 0, 2}, {-5, 1, 3}, {-1, 0, 10}, {8, 0, 0}};
    for (const Key& k : keys) {
        b.setvariantkey(11, k.sharpsflats, k.minor);
        EXPECT_EQ(b.variantkey(11), k.code) << k.sharpsflats << " " << k.minor;
    }
}

TEST(StyleBuilder, FinishVariantEvensTheTracksAndSetsMeters) {
    StyleBuilder b;
    // Track 1 reaches measure 2 and so has three measures, track 5 gets one from the next call,
    // and the others have none; finishvariant brings all of them to three.
    b.addnote(8, 1, true, 2, 0, true, 2, 10, 100, 40);
    b.addcontrol(8, 5, 0, 3, 1, 2);
    // The callback is asked for the meter by measure number, and its answer goes into that measure
    // of every track, including the measures just added.
    b.finishvariant(8, [](uint32_t m) { return m == 1 ? 18 : 19; });
    EXPECT_EQ(b.variantmeasures(8), 3u);
    for (int t = 0; t < styletracks; ++t) {
        ASSERT_EQ(b.tracklist(8, t).count(), 3u);
        EXPECT_EQ(b.tracklist(8, t).block(0)->meter_, 19);
        EXPECT_EQ(b.tracklist(8, t).block(1)->meter_, 18);
    }
    StyleBuilder none;
    // A variant without events is not given a measure.
    none.finishvariant(0, [](uint32_t) { return 18; });
    EXPECT_EQ(none.variantmeasures(0), 0u);
}

TEST(StyleBuilder, AutoRetriggerFollowsLongNotesOfPitchedTracks) {
    StyleBuilder b;
    b.setlongnotes(0);
    b.setlongnotes(3);
    // It reads the marks set by setlongnotes, so it has to come after them. Track 0 is marked as
    // well but stays off; only track 3 is switched.
    b.autoretrigger();
    for (int t = 0; t < styletracks; ++t) EXPECT_EQ(b.retrigger(t), t == 3) << t;
}

TEST(StyleBuilder, LoadingAMissingFileLeavesNoTrace) {
    StyleBuilder b;
    b.addnote(0, 0, true, 0, 0, true, 0, 10, 100, 36);
    // A missing file is told by the return value alone: no message is added, and the note stored
    // before stays, even though the first call names its own variant.
    EXPECT_FALSE(b.loadvariant("no such file.mid", 0, 0, "i3"));
    EXPECT_FALSE(b.loadvariant("no such file.mid", 4, 2, "i3"));
    EXPECT_EQ(b.tracklist(0, 0).count(), 1u);
    EXPECT_EQ(b.messages().count(), 0);
}
