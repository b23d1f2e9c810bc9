// The packing program as a user runs it: usage, a new style file from the initialisation style, the
// backup and work file, and refusals that keep the user's file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "midi/MidiWriter.h"
#include "support/ProgramRun.h"

namespace {

// The tests compare this text with standard error, while the usage text is expected on standard
// output. Both must match to the byte.
const std::string title = "MIDI file to KORG-i style converter\n";
const std::string usagetext =
    "usage: inwove [options] filename.sty [style#]\n"
    "options are:\n"
    "-input prefix\tprefix for input midi files can include path and max. 5 characters name\n"
    "-midi keyboard\tfile krgXXX.p contains keyboard settings (default:i3)\n"
    "-retrigger\tauto note retrigger on for all instruments that play large notes (default: manual)\n"
    "style#\tstyle number (default: 0=first style)\n"
    "midi files prefixXXX.mid are loaded into stylefile to replace style #\n";

std::string demostyle() {
    return std::string(RESOURCE_DIR) + "/demo.sty";
}

// The name directory holds the four slot names, 10 bytes each, from byte 32.
std::string slotname(const std::string& file, int slot) {
    std::string name = file.substr(32 + 10 * slot, 10);
    // A name of the full ten characters, such as UserStyle1, has no terminating zero; find then
    // gives npos and substr keeps all ten.
    return name.substr(0, name.find('\0'));
}

// Variant files of the demo style, as the extraction program writes them.
std::string extractdemo(const std::string& dir) {
    // The prefix is relative, so the later inwove run has to use the same directory to find these
    // files. A failure here is recorded without ending the calling test.
    ProgramRun run = runprogram("outwove", {"-o", "d_", demostyle()}, dir);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    return "d_";
}

}  // namespace

TEST(Inwove, Usage) {
    const std::string dir = scratchdir("inwove_usage");
    // No arguments at all, and an option whose value is missing: both print the usage text and
    // fail, whereas asking for help below succeeds.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-i"}}) {
        ProgramRun run = runprogram("inwove", args, dir);
        EXPECT_EQ(run.err, title);
        EXPECT_EQ(run.out, usagetext);
        EXPECT_NE(run.status, 0);
    }
    ProgramRun help = runprogram("inwove", {"-help"}, dir);
    EXPECT_EQ(help.out, usagetext);
    EXPECT_EQ(help.status, 0);
    // None of the three runs got as far as making the work file.
    EXPECT_FALSE(fileexists(dir + "/worktemp.sty"));
}

TEST(Inwove, NewStyleFileFromTheInitialisationStyle) {
    const std::string dir = scratchdir("inwove_new");
    const std::string prefix = extractdemo(dir);
    // The unknown option -x is reported but does not stop the run. Slots count from 0, so 2 is the
    // third name in the directory.
    ProgramRun run = runprogram("inwove", {"-x", "-i", prefix, "STYLE.STY", "2"}, dir);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "");
    // Progress texts end in a carriage return so that the next one overwrites them on a terminal;
    // only the last ends the line. The padding blanks are part of the comparison.
    EXPECT_EQ(run.err, title + "invalid option -x\n" + "create new style file             \r" + "open style file\r" +
                           "insert midi file events into style\r" + "save style into STYLE.STY                    \n");
    const std::string file = readfile(dir + "/STYLE.STY");
    // The four names end at byte 72 (32 + 4 * 10). A shorter file must stop the test here, since
    // substr throws when its start lies past the end.
    ASSERT_GT(file.size(), 96u);
    EXPECT_EQ(slotname(file, 0), "UserStyle1");
    EXPECT_EQ(slotname(file, 1), "UserStyle2");
    // The expected name is read from the demo style itself, so the check does not depend on what
    // that style is called.
    EXPECT_EQ(slotname(file, 2), slotname(readfile(demostyle()), 0));
    EXPECT_EQ(slotname(file, 3), "UserStyle4");
    // The work file stays after a successful run; there is no backup because no STYLE.STY existed
    // before.
    EXPECT_TRUE(fileexists(dir + "/worktemp.sty"));
    EXPECT_FALSE(fileexists(dir + "/STYLE.bak"));
}

TEST(Inwove, ExistingStyleFileIsBackedUpAndReplacedSlotOnly) {
    const std::string dir = scratchdir("inwove_existing");
    const std::string prefix = extractdemo(dir);
    std::filesystem::copy_file(std::string(RESOURCE_DIR) + "/init.sty", dir + "/s.sty");
    const std::string before = readfile(dir + "/s.sty");
    ProgramRun run = runprogram("inwove", {"-input", prefix, "s.sty", "1"}, dir);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // The backup is compared whole, as it must hold the file from before slot 1 was replaced.
    EXPECT_EQ(readfile(dir + "/s.bak"), before);
    const std::string after = readfile(dir + "/s.sty");
    EXPECT_EQ(slotname(after, 0), "UserStyle1");
    EXPECT_EQ(slotname(after, 1), slotname(readfile(demostyle()), 0));
}

TEST(Inwove, NoVariantFilesLeavesTheStyleFileAsItWas) {
    const std::string dir = scratchdir("inwove_novariants");
    std::filesystem::copy_file(std::string(RESOURCE_DIR) + "/init.sty", dir + "/s.sty");
    const std::string before = readfile(dir + "/s.sty");
    // No style number is given, so slot 0 is the one to be replaced, and no file begins with this
    // prefix.
    ProgramRun run = runprogram("inwove", {"-i", "none_", "s.sty"}, dir);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.out, "insert of midi files none_???.mid failed\n");
    EXPECT_EQ(readfile(dir + "/s.sty"), before);
    // The backup and the work file are already made when loading fails, so both hold the same
    // bytes as the untouched style file.
    EXPECT_EQ(readfile(dir + "/s.bak"), before);
    EXPECT_EQ(readfile(dir + "/worktemp.sty"), before);
}

TEST(Inwove, AFileThatIsNoStyleIsKeptUnderANameOfItsOwnBeforeItIsReplaced) {
    const std::string dir = scratchdir("inwove_foreign");
    const std::string prefix = extractdemo(dir);
    const std::string foreign = "my notes, not a style file\n";
    writefile(dir + "/notes.sty", foreign);
    // A good backup of an earlier style stays what it is.
    writefile(dir + "/notes.bak", "the good copy");
    ProgramRun run = runprogram("inwove", {"-i", prefix, "notes.sty"}, dir);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // Searched for rather than compared whole, because the title and the progress texts share this
    // stream.
    EXPECT_NE(run.err.find("notes.sty is not a valid style file; its contents are kept in notes-invalid.bak"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(readfile(dir + "/notes-invalid.bak"), foreign);
    EXPECT_EQ(readfile(dir + "/notes.bak"), "the good copy");
    // The foreign text is gone from the target: a style file begins with these four letters.
    EXPECT_EQ(readfile(dir + "/notes.sty").substr(0, 4), "KORG");
}

TEST(Inwove, UnknownKeyboardNameThatIsAPathIsRefused) {
    const std::string dir = scratchdir("inwove_keyboardpath");
    ProgramRun run = runprogram("inwove", {"-m", "/etc/passwd", "s.sty"}, dir);
    EXPECT_NE(run.status, 0);
    // No s.sty existed before the run, so its absence shows that the refusal came before a new
    // style file was put in place.
    EXPECT_FALSE(fileexists(dir + "/s.sty"));
}

TEST(Inwove, EventsThatDoNotFitAreReportedOnASuccessfulRun) {
    const std::string dir = scratchdir("inwove_report");
    {
        // One 6/4 measure: 576 style units, more than the 512 an event offset can hold.
        MidiWriter w((dir + "/r_v11.mid").c_str());
        // 192 ticks to the quarter note make the 6/4 measure 6 * 192 = 1152 ticks long, which is
        // two ticks for each of its 576 style units.
        w.writeheader(0, 1, 192);
        w.newtrack();
        w.timesignature(6, 4, 24, 8);
        w.noteon(9, 36, 100);
        w.addtime(96);
        w.noteoff(9, 36, 0);
        // Brings the control change to tick 1100, which is unit 550 and so beyond 512, though
        // still inside the measure.
        w.addtime(1100 - 96);
        w.control(11, 1, 64);
        // 1100 + 52 = 1152, so the last note starts exactly where the measure ends.
        w.addtime(52);
        w.noteon(11, 40, 1);
        w.noteoff(11, 40, 0);
        ASSERT_TRUE(w.finish());
    }
    ProgramRun run = runprogram("inwove", {"-i", "r_", "s.sty"}, dir);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The run succeeds and still names the prefix, file, track and measure of what did not fit, on
    // standard output.
    EXPECT_NE(run.out.find("r_: r_v11.mid, track Bass, measure 1: "), std::string::npos) << run.out;
    EXPECT_TRUE(fileexists(dir + "/s.sty"));
}
