// The extraction program as a user runs it: console texts, exit status, which files appear or vanish.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ProgramRun.h"

namespace {

// Expected at the start of the standard error stream, while usagetext is expected on the standard
// output. The tests compare the two streams separately, so a text that moves from one to the other
// fails them.
const std::string title = "KORG-i Style to MIDI file converter\n";
const std::string usagetext = "usage: outwove [-empty][-output prefix] [-midi keyboard] filename.sty [style#]\n"
                              "-empty\tgenerate midi for empty tracks\n"
                              "-output prefix\tprefix can include path and max. 5 characters name\n"
                              "style#\tstyle number (default: 0=first style)\n"
                              "-midi keyboard\tkeyboards are: i3, i30 (default: i3)\n"
                              "    file krgXXX.p must exist, XXX is i3,i30 ...\n";
// The blanks wipe a progress line: the carriage return puts the cursor back at its start without a
// line feed, so the next text is written over it.
const std::string clearline = "                          \r";

std::string initstyle() {
    return std::string(RESOURCE_DIR) + "/init.sty";
}
std::string demostyle() {
    return std::string(RESOURCE_DIR) + "/demo.sty";
}

// A code is a letter, a number and the chord variation: 4 x 6 codes for v and 2 x 2 each for i, e
// and f, so 24 + 12 = 36, the count the tests below compare with.
const char* const allcodes[] = {"v11", "v12", "v13", "v14", "v15", "v16", "v21", "v22", "v23", "v24", "v25", "v26",
                                "v31", "v32", "v33", "v34", "v35", "v36", "v41", "v42", "v43", "v44", "v45", "v46",
                                "i11", "i12", "i21", "i22", "e11", "e12", "e21", "e22", "f11", "f12", "f21", "f22"};

// Counts only the .mid names, so a file renamed to .bak no longer counts.
int countvariantfiles(const std::string& prefix) {
    int n = 0;
    for (const char* code : allcodes) n += fileexists(prefix + code + ".mid");
    return n;
}

// The content is no MIDI data on purpose: the tests that use these files look only at whether the
// names still exist.
void plantvariantfiles(const std::string& prefix) {
    for (const char* code : allcodes) writefile(prefix + code + ".mid", "old");
}

}  // namespace

TEST(Outwove, UsageWithoutFileNameOrWithHelp) {
    const std::string dir = scratchdir("outwove_usage");
    ProgramRun none = runprogram("outwove", {}, dir);
    EXPECT_EQ(none.err, title);
    EXPECT_EQ(none.out, usagetext);
    EXPECT_NE(none.status, 0);

    // x.sty is never created here, so status 0 also shows that help is answered before the style
    // file is looked for.
    ProgramRun help = runprogram("outwove", {"-h", "x.sty"}, dir);
    EXPECT_EQ(help.out, usagetext);
    EXPECT_EQ(help.status, 0);
}

TEST(Outwove, RefusalsDeleteNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const std::string dir = scratchdir("outwove_refusals");
    writefile(dir + "/notastyle.sty", "MThd this is no style file at all, but long enough.......");
    // The last two cases take the style file that other tests open with numbers 0 and 1, so only
    // the number can be the reason for the refusal. The -1 must be read as a style number, not as
    // an unknown option.
    const Case cases[] = {
        {{"-o", "old_", "missing.sty"}, "missing.sty: cannot find style file\n"},
        {{"-o", "old_", "notastyle.sty"}, "notastyle.sty: style file is not a valid KORG i3 style\n"},
        {{"-o", "old_", initstyle(), "4"}, initstyle() + ": style number not existing\n"},
        {{"-o", "old_", initstyle(), "-1"}, initstyle() + ": style number not existing\n"},
    };
    for (const Case& c : cases) {
        // Planted anew for each case, so that files deleted by one case cannot make the next one
        // fail as well.
        plantvariantfiles(dir + "/old_");
        ProgramRun run = runprogram("outwove", c.args, dir);
        EXPECT_EQ(run.out, c.out);
        EXPECT_NE(run.status, 0) << c.out;
        EXPECT_EQ(countvariantfiles(dir + "/old_"), 36) << "a refused run deleted output files: " << c.out;
    }
}

TEST(Outwove, EmptyStyleClearsAllOutputFilesOfThePrefixKeepingThemAsBackups) {
    const std::string dir = scratchdir("outwove_empty");
    plantvariantfiles(dir + "/s_");
    ProgramRun run = runprogram("outwove", {"-output", "s_", initstyle(), "1"}, dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    // The whole stream is compared, which fixes the order too: title, backup count, wiped progress
    // line, then the result. An empty style is a success, so the status is 0 and nothing goes to
    // the standard output.
    EXPECT_EQ(run.err, title + "36 earlier variant files were kept as backup (s_???.bak)\n" + clearline + "style " +
                           initstyle() + " 1 is empty\n");
    EXPECT_EQ(countvariantfiles(dir + "/s_"), 0);
    // First and last code of the table, as a sample for all 36 backups.
    EXPECT_TRUE(fileexists(dir + "/s_v11.bak"));
    EXPECT_TRUE(fileexists(dir + "/s_f22.bak"));
}

TEST(Outwove, EmptyStyleWithEmptyOptionWritesAll36) {
    const std::string dir = scratchdir("outwove_emptyall");
    // No style number is given, so the default 0 is used, and it appears in the message checked
    // below. -e and -o are short forms of -empty and -output.
    ProgramRun run = runprogram("outwove", {"-e", "-o", "s_", initstyle()}, dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(countvariantfiles(dir + "/s_"), 36);
    EXPECT_NE(run.err.find("save s_v11.mid                    \r"), std::string::npos);
    EXPECT_NE(run.err.find("save s_f22.mid                    \r"), std::string::npos);
    EXPECT_NE(run.err.find("style " + initstyle() + " 0 is empty\n"), std::string::npos);
    EXPECT_EQ(readfile(dir + "/s_v11.mid").substr(0, 4), "MThd");
}

TEST(Outwove, DemoStyleIntoAFolderWithAnUnknownOptionOnTheWay) {
    const std::string dir = scratchdir("outwove_demo");
    ASSERT_TRUE(fileexists(demostyle()));
    // The folder has to exist before the run, because the program refuses a prefix whose folder is
    // not there.
    std::filesystem::create_directories(dir + "/midi");
    ProgramRun run = runprogram("outwove", {"-x", "-output", "midi/pop", demostyle()}, dir);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "");
    // rfind with position 0 can match only at the very start, so this is a "begins with" check.
    // The unknown option is reported and skipped, and the extraction goes on with the next
    // argument.
    EXPECT_EQ(run.err.rfind(title + "invalid option -x\nsave midi/popv11.mid", 0), 0u) << run.err;
    EXPECT_EQ(countvariantfiles(dir + "/midi/pop"), 36);
    EXPECT_EQ(run.err.substr(run.err.size() - clearline.size()), clearline);
}

TEST(Outwove, AnOutputFolderThatIsNotThereIsRefusedOnce) {
    const std::string dir = scratchdir("outwove_unwritable");
    ProgramRun run = runprogram("outwove", {"-o", "nofolder/x", demostyle()}, dir);
    EXPECT_NE(run.status, 0);
    // Equality with the whole output proves that the message comes once and not once for each of
    // the 36 files.
    EXPECT_EQ(run.out, "nofolder: no such folder: the variant files cannot be written, nothing was changed\n");
}

TEST(Outwove, NoTrackExtractedIsSaidOnTheStandardOutput) {
    // Each variant file name is a link into a folder that is not there: every write fails.
    const std::string dir = scratchdir("outwove_notrack");
    // The prefix q names no folder, so the run gets past the folder check and fails only when it
    // writes. Creating a symbolic link does not need its target to exist.
    for (const char* code : allcodes) {
        const std::string name = std::string("q") + code + ".mid";
        std::filesystem::create_symlink("gone/" + name, dir + "/" + name);
    }
    ProgramRun run = runprogram("outwove", {"-o", "q", demostyle()}, dir);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.out.find("qv11.mid: write midi file error, probably wrong path or disk full!\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("could not extract any track from " + demostyle() + " style 0\n"), std::string::npos)
        << run.out;
}

TEST(Outwove, KeyboardNameThatIsAPathIsRefused) {
    const std::string dir = scratchdir("outwove_keyboardpath");
    // The name would go into krgXXX.p, so one with slashes could lead out of the folder of those
    // files. The run must stop before any variant file is written.
    ProgramRun run = runprogram("outwove", {"-m", "../../etc/x", "-o", "k_", demostyle()}, dir);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("invalid keyboard name ../../etc/x"), std::string::npos);
    EXPECT_EQ(countvariantfiles(dir + "/k_"), 0);
}
