// The preparation operations on hand-made variant files: what each one keeps, drops and adds, and
// the probes that preset the tempo and name dialogs.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/ToolFiles.h"
#include "tools/ApplyToVariants.h"
#include "tools/ChannelRenumberer.h"
#include "tools/ControllerCleaner.h"
#include "tools/NameChanger.h"
#include "tools/NameProbe.h"
#include "tools/NoteReplacer.h"
#include "tools/PreparationTarget.h"
#include "tools/ProgramCleaner.h"
#include "tools/ReplacementList.h"
#include "tools/TempoChanger.h"
#include "tools/TempoProbe.h"

namespace {

using Lines = std::vector<std::string>;

// The conductor track of the fixtures: a track name, a tempo of 120 at time 0.
const char* const conductor = "00 FF 03 04 50 6F 70 21  00 FF 51 03 07 A1 20";

// Runs the operation over one variant file (Var1 CV1) holding `bytes`; the file's events afterwards.
Lines runonce(VariantOperation& operation, const Bytes& bytes, int channelfilter = 0) {
    const std::string dir = scratchdir("variants");
    EXPECT_TRUE(writebytes(dir + "/s_v11.mid", bytes));
    PreparationTarget target{dir + "/s_"};
    target.channelfilter = channelfilter;
    ApplyToVariants run(target);
    const bool ran = run.run(operation, true);
    std::string messages;
    for (int i = 0; i < run.messages().count(); ++i) messages += std::string(run.messages().item(i)) + "\n";
    EXPECT_TRUE(ran) << messages;
    EXPECT_EQ(filenames(dir), Lines{"s_v11.mid"}) << "no temporary file stays";
    return eventsof(dir + "/s_v11.mid");
}

TEST(PreparationTarget, TheOperationsSelectTheChannelsTheFilterSelects) {
    for (int filter = 0; filter <= PreparationTarget::channels; ++filter) {
        PreparationTarget target{"s_"};
        target.channelfilter = filter;
        const std::array<bool, PreparationTarget::channels> mask = target.channelmask();
        for (int c = -1; c <= PreparationTarget::channels; ++c) {
            SCOPED_TRACE("filter " + std::to_string(filter) + ", channel " + std::to_string(c));
            const bool selected = c >= 0 && c < PreparationTarget::channels && (filter == 0 || filter == c + 1);
            EXPECT_EQ(target.channelselected(c), selected);
            EXPECT_EQ(PreparationTarget::operationselects(target.channel(), c), selected);
            if (c >= 0 && c < PreparationTarget::channels) {
                EXPECT_EQ(mask[static_cast<std::size_t>(c)], selected);
            }
        }
    }
}

TEST(ControllerCleaner, KeepsTheFirstVolumeAtTheStartAndAddsTheMissingPan) {
    // Channel 10: volume 90 at time 0, a note, volume 60 in measure 3, another note there.
    const Bytes file = variantbytes({conductor, "00 B9 07 5A  00 99 24 64  83 00 89 24 40  89 00 B9 07 3C"
                                                "  00 99 26 64  60 89 26 40"});
    ControllerCleaner cleaner(-1);
    EXPECT_EQ(runonce(cleaner, file), (Lines{"1@0 text 3 [4] 50 6F 70 21", "1@0 tempo 500000", "2@0 control 9 7 90",
                                             "2@0 control 9 10 64", "2@0 noteon 9 36 100", "2@384 noteoff 9 36 64",
                                             "2@1536 noteon 9 38 100", "2@1632 noteoff 9 38 64"}));
}

TEST(ControllerCleaner, ATrackWithoutVolumeOrPanGetsTheDefaultsAtTimeZero) {
    struct Case {
        const char* name;
        const char* track;
        Lines expected;
    };
    const Case cases[] = {
        {"note at time 0",
         "00 99 24 64  60 89 24 40",
         {"2@0 control 9 7 100", "2@0 control 9 10 64", "2@0 noteon 9 36 100", "2@96 noteoff 9 36 64"}},
        // The first step away from time 0 of a one-channel track comes before its first note.
        {"first note later",
         "60 99 24 64  60 89 24 40",
         {"2@0 control 9 7 100", "2@0 control 9 10 64", "2@96 noteon 9 36 100", "2@192 noteoff 9 36 64"}},
        // A second volume and pan at time 0 are dropped as well; other controllers stay.
        {"two of each",
         "00 B9 0A 30  00 B9 07 50  00 B9 07 51  00 B9 0A 31  00 B9 5B 28  00 99 24 64  60 89 24 40",
         {"2@0 control 9 10 48", "2@0 control 9 7 80", "2@0 control 9 91 40", "2@0 noteon 9 36 100",
          "2@96 noteoff 9 36 64"}},
    };
    for (const Case& c : cases) {
        ControllerCleaner cleaner(-1);
        const Lines events = runonce(cleaner, variantbytes({conductor, c.track}));
        EXPECT_EQ(Lines(events.begin() + 2, events.end()), c.expected) << c.name;
    }
}

TEST(ControllerCleaner, LeavesChannelsOutsideTheFilterAlone) {
    const Bytes file = variantbytes({conductor, "00 B9 07 5A  00 99 24 64  60 89 24 40  60 B9 07 3C"});
    ControllerCleaner cleaner(11);
    EXPECT_EQ(runonce(cleaner, file, 12),
              (Lines{"1@0 text 3 [4] 50 6F 70 21", "1@0 tempo 500000", "2@0 control 9 7 90", "2@0 noteon 9 36 100",
                     "2@96 noteoff 9 36 64", "2@192 control 9 7 60"}));
}

TEST(ProgramCleaner, KeepsTheFirstProgramAtTimeZeroWithTheBankSelectsBeforeIt) {
    // Channel 10: banks and a program at 0, a second bank and program at 0, a bank and a program
    // later; channel 1 in the same track keeps its own first program too.
    const Bytes file = variantbytes({conductor, "00 B9 00 01  00 B9 20 02  00 C9 05  00 B9 00 03  00 C9 06"
                                                "  00 C0 10  00 99 24 64  60 89 24 40  00 B9 00 04  00 C9 07"
                                                "  00 C0 11  00 B9 07 50"});
    ProgramCleaner cleaner(-1);
    const Lines events = runonce(cleaner, file);
    EXPECT_EQ(Lines(events.begin() + 2, events.end()),
              (Lines{"2@0 control 9 0 1", "2@0 control 9 32 2", "2@0 program 9 5", "2@0 program 0 16",
                     "2@0 noteon 9 36 100", "2@96 noteoff 9 36 64", "2@96 control 9 7 80"}));
}

TEST(ProgramCleaner, WithAChannelFilterOtherChannelsKeepEveryProgram) {
    const Bytes file = variantbytes({conductor, "00 C9 05  00 C0 10  60 C9 06  00 C0 11"});
    ProgramCleaner cleaner(9);
    const Lines events = runonce(cleaner, file, 10);
    EXPECT_EQ(Lines(events.begin() + 2, events.end()),
              (Lines{"2@0 program 9 5", "2@0 program 0 16", "2@96 program 0 17"}));
}

TEST(ChannelRenumberer, OnlyTheSelectedChannelMoves) {
    // Channels 10 and 12 in one track; 12 -> 13 and 10 -> 15 chosen, the filter selects 12 only.
    const Bytes file =
        variantbytes({conductor, "00 B9 07 5A  00 BB 07 50  00 99 24 64  00 9B 30 64  60 89 24 40  00 8B 30 40"});
    ChannelRenumberer::Targets targets = ChannelRenumberer::identity();
    targets[11] = 12;
    targets[9] = 14;
    ChannelRenumberer renumber(targets, 12);
    const Lines events = runonce(renumber, file, 12);
    EXPECT_EQ(Lines(events.begin() + 2, events.end()),
              (Lines{"2@0 control 9 7 90", "2@0 control 12 7 80", "2@0 noteon 9 36 100", "2@0 noteon 12 48 100",
                     "2@96 noteoff 9 36 64", "2@96 noteoff 12 48 64"}));

    ChannelRenumberer all(targets, 0);
    const Lines moved = runonce(all, file);
    EXPECT_EQ(Lines(moved.begin() + 2, moved.end()),
              (Lines{"2@0 control 14 7 90", "2@0 control 12 7 80", "2@0 noteon 14 36 100", "2@0 noteon 12 48 100",
                     "2@96 noteoff 14 36 64", "2@96 noteoff 12 48 64"}));
}

TEST(TempoChanger, OneTempoAtTheStartOfTrackOne) {
    // Tempos at 0 and in measure 2 of the conductor, and one in the part track.
    const Bytes file = variantbytes({"00 FF 03 04 50 6F 70 21  00 FF 51 03 07 A1 20  86 00 FF 51 03 09 27 C0",
                                     "00 99 24 64  60 FF 51 03 07 A1 20  00 89 24 40"});
    TempoChanger changer(90);
    EXPECT_EQ(runonce(changer, file),
              (Lines{"1@0 tempo 666666", "1@0 text 3 [4] 50 6F 70 21", "2@0 noteon 9 36 100", "2@96 noteoff 9 36 64"}));
}

TEST(NameChanger, TheNewNameOpensTrackOneAndNoOtherTrackNameStays) {
    const Bytes file = variantbytes(
        {"00 FF 03 04 50 6F 70 21  00 FF 01 02 68 69", "00 FF 03 04 44 72 75 6D  00 99 24 64  60 89 24 40"});
    NameChanger changer("Neu");
    EXPECT_EQ(runonce(changer, file), (Lines{"1@0 text 3 [3] 4E 65 75", "1@0 text 1 [2] 68 69", "2@0 noteon 9 36 100",
                                             "2@96 noteoff 9 36 64"}));
}

TEST(NoteReplacer, ReplacesNotesOnceAndLeavesKeyPressureAlone) {
    ReplacementList list;
    list.parse("10:36 -> 10:38\n10:38 -> 10:40\n10:42 -> 11:42\n10:42 -> 10:44\n");
    // 36 and 38 on channel 10, 42 on 10 ended by a note-on of velocity 0, key pressure on 36.
    const Bytes file = variantbytes({conductor, "00 99 24 64  00 99 26 64  00 99 2A 50  00 A9 24 20"
                                                "  60 89 24 40  00 89 26 40  00 99 2A 00  00 9B 24 64  60 8B 24 40"});
    NoteReplacer replacer(list);
    const Lines events = runonce(replacer, file);
    EXPECT_EQ(Lines(events.begin() + 2, events.end()),
              (Lines{"2@0 noteon 9 38 100", "2@0 noteon 9 40 100", "2@0 noteon 10 42 80", "2@0 polyaftertouch 9 36 32",
                     "2@96 noteoff 9 38 64", "2@96 noteoff 9 40 64", "2@96 noteoff 10 42 0", "2@96 noteon 11 36 100",
                     "2@192 noteoff 11 36 64"}));
}

TEST(Probes, TheFirstReadableFileGivesTheTempoAndTheFirstNamedOneTheName) {
    const std::string dir = scratchdir("probe");
    const std::string prefix = dir + "/p_";
    EXPECT_EQ(TempoProbe::presettempo(prefix), 120) << "no file at all";
    EXPECT_EQ(NameProbe::presetname(prefix), "");

    // v11 is not a MIDI file; v12 has an unnamed track 1 with a tempo of 250 after time 0, and a
    // tempo and a name in track 2 that do not count; v13 has a name.
    ASSERT_TRUE(writefile(prefix + "v11.mid", "not midi"));
    ASSERT_TRUE(
        writebytes(prefix + "v12.mid", variantbytes({"60 FF 51 03 03 A9 80", "00 FF 51 03 07 A1 20  00 FF 03 01 58"})));
    ASSERT_TRUE(writebytes(prefix + "v13.mid", variantbytes({"00 FF 03 03 41 62 63  00 FF 51 03 09 27 C0"})));
    EXPECT_EQ(TempoProbe::presettempo(prefix), 250);
    EXPECT_EQ(NameProbe::presetname(prefix), "Abc");

    // A readable file without a tempo in track 1 gives 120.
    ASSERT_TRUE(writebytes(prefix + "v11.mid", variantbytes({"00 FF 03 01 5A", "00 FF 51 03 09 27 C0"})));
    EXPECT_EQ(TempoProbe::presettempo(prefix), 120);
    EXPECT_EQ(NameProbe::presetname(prefix), "Z");
}

TEST(Probes, ATempoOfZeroIsPassedOver) {
    const std::string dir = scratchdir("zerotempo");
    ASSERT_TRUE(writebytes(dir + "/p_v11.mid", variantbytes({"00 FF 51 03 00 00 00  00 FF 51 03 07 A1 20"})));
    EXPECT_EQ(TempoProbe::presettempo(dir + "/p_"), 120);
    ASSERT_TRUE(writebytes(dir + "/p_v11.mid", variantbytes({"00 FF 51 03 00 00 00  00 FF 51 03 06 1A 80"})));
    EXPECT_EQ(TempoProbe::presettempo(dir + "/p_"), 150);
}

}  // namespace
