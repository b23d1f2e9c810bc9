// Note lengths: the new stop times (percentage, increment, length range, at least one unit), where the
// new note-offs go in the copy, and which notes keep the note-offs they had.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ToolFiles.h"
#include "tools/ApplyToVariants.h"
#include "tools/NoteLengthChanger.h"

namespace {

using Lines = std::vector<std::string>;
using Settings = NoteLengthChanger::Settings;

Settings percent(int p) {
    Settings s;
    s.percent = p;
    return s;
}

Settings increment(int n) {
    Settings s;
    s.increment = n;
    return s;
}

// The events of the part tracks after the change of one variant file holding `bytes`.
Lines changed(const Settings& settings, const Bytes& bytes) {
    const std::string dir = scratchdir("variants");
    EXPECT_TRUE(writebytes(dir + "/n_v11.mid", bytes));
    NoteLengthChanger changer(settings);
    ApplyToVariants run(PreparationTarget{dir + "/n_"});
    const bool ran = run.run(changer, true);
    EXPECT_TRUE(ran) << (run.messages().count() > 0 ? run.messages().item(0) : "");
    EXPECT_EQ(run.warnings().count(), 0) << run.warnings().item(0);
    Lines events = eventsof(dir + "/n_v11.mid");
    events.erase(events.begin());  // the conductor's tempo
    return events;
}

const char* const conductor = "00 FF 51 03 07 A1 20";

struct Case {
    const char* name;
    Settings settings;
    const char* track;
    Lines expected;
};

TEST(NoteLengthChanger, NewLengthsFromPercentageOrIncrement) {
    // Two notes on channel 10: 96 units from 0, 1 unit from 192.
    const char* const twonotes = "00 99 24 64  60 89 24 40  60 99 26 50  01 89 26 40";
    const Case cases[] = {
        {"50 percent",
         percent(50),
         twonotes,
         {"2@0 noteon 9 36 100", "2@48 noteoff 9 36 100", "2@192 noteon 9 38 80", "2@193 noteoff 9 38 80"}},
        {"100 percent changes nothing but the note-off velocities",
         percent(100),
         twonotes,
         {"2@0 noteon 9 36 100", "2@96 noteoff 9 36 100", "2@192 noteon 9 38 80", "2@193 noteoff 9 38 80"}},
        {"increment -100",
         increment(-100),
         twonotes,
         {"2@0 noteon 9 36 100", "2@1 noteoff 9 36 100", "2@192 noteon 9 38 80", "2@193 noteoff 9 38 80"}},
        {"increment 10",
         increment(10),
         twonotes,
         {"2@0 noteon 9 36 100", "2@106 noteoff 9 36 100", "2@192 noteon 9 38 80", "2@203 noteoff 9 38 80"}},
        // A note of 0 units (its note-off at its start) becomes one unit long.
        {"a note of no length",
         percent(50),
         "00 99 24 64  00 89 24 40  60 FF 01 01 78",
         {"2@0 noteon 9 36 100", "2@1 noteoff 9 36 100", "2@96 text 1 [1] 78"}},
        // The track ends at 192; the note now stops at 384, so the track grows.
        {"lengthened past the end of the track",
         percent(200),
         "00 99 24 64  81 40 89 24 40",
         {"2@0 noteon 9 36 100", "2@384 noteoff 9 36 100"}},
        // Two notes now stopping together come in the order of their start, whatever order their
        // note-offs had in the file.
        {"equal new stops",
         increment(8),
         "00 99 24 64  32 99 26 64  32 89 26 40  00 89 24 40",
         {"2@0 noteon 9 36 100", "2@50 noteon 9 38 100", "2@108 noteoff 9 36 100", "2@108 noteoff 9 38 100"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(changed(c.settings, variantbytes({conductor, c.track})), c.expected) << c.name;
}

TEST(NoteLengthChanger, TheLengthRangeAndTheChannelsLimitTheChange) {
    Settings s = percent(50);
    s.minlength = 48;
    s.maxlength = 96;
    // Notes of 192, 96 and 24 units: only the middle one changes.
    EXPECT_EQ(changed(s, variantbytes({conductor, "00 99 24 64  81 40 89 24 40  00 99 26 64  60 89 26 40"
                                                  "  00 99 28 64  18 89 28 40"})),
              (Lines{"2@0 noteon 9 36 100", "2@192 noteoff 9 36 100", "2@192 noteon 9 38 100", "2@240 noteoff 9 38 100",
                     "2@288 noteon 9 40 100", "2@312 noteoff 9 40 100"}));

    // Only channel 12 enabled: channel 10 keeps the note-offs read from the file, release velocity and all.
    Settings twelve = percent(50);
    twelve.channelenabled.fill(false);
    twelve.channelenabled[11] = true;
    EXPECT_EQ(changed(twelve, variantbytes({conductor, "00 99 24 64  00 9B 30 50  60 89 24 11  00 8B 30 22"})),
              (Lines{"2@0 noteon 9 36 100", "2@0 noteon 11 48 80", "2@48 noteoff 11 48 80", "2@96 noteoff 9 36 17"}));
}

// 15,000,000 units times 150 percent is beyond 32 bits; the new length is still one and a half times.
TEST(NoteLengthChanger, AVeryLongNoteIsScaledWithoutOverflow) {
    // A note from 0 to 15,000,000 and texts at 10,000,000 and 25,000,000, at a tempo of one
    // microsecond per beat in the note's own track too, so that no step is a pause long enough to
    // end a track when it is read on its own.
    const char* const fast = "00 FF 51 03 00 00 01";
    const Lines events =
        changed(percent(150), variantbytes({fast, std::string(fast) + " 00 99 24 64  84 E2 AD 00 FF 01 00"
                                                                      "  82 B1 96 40 89 24 40"
                                                                      "  84 E2 AD 00 FF 01 00"}));
    EXPECT_EQ(events, (Lines{"2@0 tempo 1", "2@0 noteon 9 36 100", "2@10000000 text 1 [0]",
                             "2@22500000 noteoff 9 36 100", "2@25000000 text 1 [0]"}));
}

TEST(NoteLengthChanger, NotesOfTracksBeyondTheFirst256KeepTheirNoteOffs) {
    // 300 tracks; the last one holds a note of 96 units on channel 12.
    std::vector<Bytes> tracks;
    tracks.push_back(catbytes({hexbytes(conductor), endoftrackbytes()}));
    for (int t = 2; t < 300; ++t) tracks.push_back(endoftrackbytes());
    tracks.push_back(catbytes({hexbytes("00 9B 30 50  60 8B 30 40"), endoftrackbytes()}));
    const Lines events = changed(percent(50), smfbytes(1, 192, tracks));
    EXPECT_EQ(events, (Lines{"300@0 noteon 11 48 80", "300@48 noteoff 11 48 80"}));
}

}  // namespace
