// playwove's arranger as a user runs it: the demo style to a chart into a MIDI and a WAV file, and the
// failures it reports, each leaving no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

const std::string chart = "Intro1 | C | Am | F | G7 | Fill1 | C | Ending1 | C";

std::string scratch(const std::string& name) {
    const std::string dir = std::string(TEST_TMP_DIR) + "/" + name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

}  // namespace

TEST(PlaywoveArranger, TheDemoStyleToAChartIntoAMidiAndAWavFile) {
    const std::string dir = scratch("console");
    const std::string style = std::string(RESOURCE_DIR) + "/demo.sty";
    const ProgramRun mid = runprogram("playwove", {style, "-chords", chart, "-mid", "song.mid"}, dir);
    EXPECT_EQ(mid.status, 0) << mid.out << mid.err;
    EXPECT_EQ(mid.out, "wrote song.mid: 9 bars, 20.769 seconds\n");
    EXPECT_TRUE(fs::file_size(dir + "/song.mid") > 1000);
    // The chart from a file, at another tempo, into a WAV file: 16-bit stereo at 44100 per second.
    {
        std::FILE* f = std::fopen((dir + "/song.txt").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("# the demo song\nIntro1 | C | Am |\nF | G7\nFill1 | C\nEnding1 | C\n", f);
        std::fclose(f);
    }
    const ProgramRun wav =
        runprogram("playwove", {style, "0", "-chart", "song.txt", "-tempo", "120", "-wav", "song.wav"}, dir);
    EXPECT_EQ(wav.status, 0) << wav.out << wav.err;
    EXPECT_EQ(wav.out, "wrote song.wav: 9 bars, 18.000 seconds\n");
    EXPECT_EQ(fs::file_size(dir + "/song.wav"), 44u + 18u * 44100u * 4u);
}

TEST(PlaywoveArranger, FailuresAreMessagesAndLeaveNoFile) {
    const std::string dir = scratch("failures");
    const std::string style = std::string(RESOURCE_DIR) + "/demo.sty";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string err;  // every failure is told on the standard error stream, nothing on the standard output
    };
    const Case cases[] = {
        {"unknown chord",
         {style, "-chords", "C | Cx7", "-mid", "x.mid"},
         "chords: line 1, column 5: unknown chord symbol Cx7\n"},
        {"empty slot", {style, "3", "-chords", "C", "-mid", "x.mid"}, style + ": style 3 is empty\n"},
        {"no style file", {"none.sty", "-chords", "C", "-mid", "x.mid"}, "none.sty: cannot find style file\n"},
        {"no chart file", {style, "-chart", "none.txt", "-mid", "x.mid"}, "none.txt: cannot open the chart\n"},
        {"bad tempo",
         {style, "-chords", "C", "-tempo", "300", "-mid", "x.mid"},
         "invalid tempo 300: 40 to 240 beats per minute are expected\n"},
        {"two outputs",
         {style, "-chords", "C", "-mid", "x.mid", "-wav", "x.wav"},
         "-mid, -wav and -port exclude each other\n"},
        {"no folder",
         {style, "-chords", "C", "-mid", "no/x.mid"},
         "no/x.mid: write midi file error, probably wrong path or disk full!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = runprogram("playwove", c.args, dir);
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_FALSE(fs::exists(dir + "/x.mid"));
        EXPECT_FALSE(fs::exists(dir + "/x.wav"));
    }
}
