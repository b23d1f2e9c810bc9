// playwove on a style file: one variant of a slot heard as its extracted variant file sounds, nothing
// written but what was asked for, and a clear message for a variant or slot that is not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/PlayerFiles.h"
#include "support/ProgramRun.h"

namespace {

// Runs playwove as a program on a style file and judges it by exit status, messages and the files
// it leaves. The first test renders a variant twice, once from the style and once from the variant
// file that demovariants extracted, and compares the two WAV files byte by byte. The style lies in
// a folder of its own there, apart from the working folder, so that a file written beside it
// shows. The second test asks for variants and slots that cannot be played and expects the exact
// error text and no WAV file.
std::vector<std::string> filesin(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    // directory_iterator promises no order, so the names are sorted before they are compared with
    // a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(PlaywoveStyle, AVariantOfTheSlotSoundsAsItsExtractedFileAndNothingElseIsWritten) {
    const std::string dir = scratchdir("fromstyle");
    const std::string styles = scratchdir("styles");
    std::filesystem::copy_file(std::string(RESOURCE_DIR) + "/demo.sty", styles + "/demo.sty");
    ASSERT_FALSE(demovariants(dir).empty());
    struct Case {
        std::vector<std::string> args;
        std::string variantfile;
    };
    // The defaults are checked too: with no arguments slot 0, Var1 and CV1 are heard (g_v11.mid),
    // while var2 in lower case with CV 4 leads to g_v24.mid.
    const Case cases[] = {
        {{"-variation", "Fill1"}, "g_f11.mid"},
        {{"0", "-variation", "var2", "-cv", "4"}, "g_v24.mid"},
        {{}, "g_v11.mid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variantfile);
        std::vector<std::string> args = {styles + "/demo.sty"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-wav", "fromstyle.wav"});
        const ProgramRun fromstyle = runprogram("playwove", args, dir);
        ASSERT_EQ(fromstyle.status, 0) << fromstyle.out << fromstyle.err;
        const ProgramRun fromfile = runprogram("playwove", {c.variantfile, "-wav", "fromfile.wav"}, dir);
        ASSERT_EQ(fromfile.status, 0) << fromfile.out << fromfile.err;
        const std::string heard = readfile(dir + "/fromstyle.wav");
        // A plain WAV header takes 44 bytes, so a larger file holds samples; without this check
        // two empty renderings would pass as equal.
        EXPECT_GT(heard.size(), 44u);
        EXPECT_TRUE(heard == readfile(dir + "/fromfile.wav")) << "the renderings differ";
    }
    EXPECT_EQ(filesin(styles), std::vector<std::string>{"demo.sty"});
}

TEST(PlaywoveStyle, AVariantOrSlotThatIsNotThereIsAMessage) {
    const std::string dir = scratchdir("wrongvariant");
    std::filesystem::copy_file(std::string(RESOURCE_DIR) + "/demo.sty", dir + "/demo.sty");
    struct Case {
        std::vector<std::string> args;
        std::string err;  // failures go to the standard error stream
    };
    // Intro1 and CV 3 are each accepted on their own and only the pair is refused, so that message
    // differs from the two range messages above it.
    const Case cases[] = {
        {{"-variation", "Var9"}, "demo.sty: invalid variation Var9: a name from Var1 to Fill2 is expected\n"},
        {{"-cv", "7"}, "demo.sty: invalid chord variation 7: 1 to 6 is expected\n"},
        {{"-variation", "Intro1", "-cv", "3"}, "demo.sty: Intro1 has no CV3\n"},
        {{"5"}, "demo.sty: style number not existing\n"},
        {{"1"}, "demo.sty: style is empty\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        std::vector<std::string> args = {"demo.sty"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-wav", "x.wav"});
        const ProgramRun run = runprogram("playwove", args, dir);
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_FALSE(std::filesystem::exists(dir + "/x.wav"));
    }
}
