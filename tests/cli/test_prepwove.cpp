// The preparation program as a user runs it: usage, the language of its texts, refused arguments
// (each with a clear message and no file touched), what an operation prints, and its exit statuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/PrepwoveRun.h"
#include "support/ProgramRun.h"

namespace {

// The order matters as well as the content: the last test builds its expected output by walking
// this list, so it must follow the order in which prepwove names the files. The third character is
// what the option -cv selects by: "v12" and "f22" both belong to chord variation 2.
const char* const allcodes[] = {"v11", "v12", "v13", "v14", "v15", "v16", "v21", "v22", "v23", "v24", "v25", "v26",
                                "v31", "v32", "v33", "v34", "v35", "v36", "v41", "v42", "v43", "v44", "v45", "v46",
                                "i11", "i12", "i21", "i22", "e11", "e12", "e21", "e22", "f11", "f12", "f21", "f22"};

using Snapshot = std::map<std::string, std::string>;

// Maps each file name in the folder to its full bytes, so comparing two snapshots shows a changed,
// added or removed file alike. Subfolders are not descended into.
Snapshot snapshotof(const std::string& dir) {
    Snapshot files;
    // The iterator gives entries in no particular order; the map sorts them by name, so two
    // snapshots of the same files compare equal.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files[entry.path().filename().string()] = readfile(entry.path().string());
    return files;
}

// The language variables for the length of a test, the others unset.
class Environment {
public:
    // Pass only variables listed in `names`: another one would be set here but neither saved nor
    // cleared again by the destructor.
    explicit Environment(const std::map<std::string, std::string>& values) {
        for (const char* name : names) {
            // The old value is copied into a string before unsetenv, as the pointer from getenv
            // need not survive it. A variable that was not set gets no entry, which is how the
            // destructor knows to leave it unset.
            if (const char* old = std::getenv(name)) saved_[name] = old;
            unsetenv(name);
        }
        // Runs only after all four are cleared, so a value from the tester's own shell cannot mix
        // with the ones asked for.
        for (const auto& [name, value] : values) setenv(name.c_str(), value.c_str(), 1);
    }
    // Clears first and restores second: a variable the test set but the surroundings did not have
    // would otherwise stay behind for the next test.
    ~Environment() {
        for (const char* name : names) unsetenv(name);
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    }

private:
    static constexpr const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::map<std::string, std::string> saved_;
};

// A folder with the demo style's 36 variant files, prefix d_.
std::string extracteddemo(const std::string& name) {
    const std::string dir = scratchdir(name);
    ProgramRun out = runprogram("outwove", {"-o", "d_", std::string(RESOURCE_DIR) + "/demo.sty"}, dir);
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void. A failed
    // extraction is therefore recorded, but the caller still goes on with the folder.
    EXPECT_EQ(out.status, 0) << out.out << out.err;
    return dir;
}

TEST(Prepwove, UsageWithoutArgumentsOrWithHelp) {
    const std::string dir = scratchdir("usage");
    Environment english(std::map<std::string, std::string>{{"LANG", "C.UTF-8"}});
    // Without arguments the usage goes to the standard output as with -help, and only the status
    // tells the two apart: 2 here, 0 there.
    ProgramRun none = prepwove({}, dir);
    EXPECT_EQ(none.status, 2);
    // rfind with position 0 can match only at the very start, so this asks whether the output
    // begins with the usage line.
    EXPECT_EQ(none.out.rfind("usage: prepwove [options] prefix command [arguments]\n", 0), 0u) << none.out;
    EXPECT_NE(none.out.find("lengths -increment N [-min U] [-max U]"), std::string::npos);

    ProgramRun help = prepwove({"-help"}, dir);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, none.out);

    // LANG still says C.UTF-8 here, so the German text can come only from the option.
    ProgramRun german = prepwove({"-lang", "de", "-help"}, dir);
    EXPECT_EQ(german.status, 0);
    EXPECT_EQ(german.out.rfind("Aufruf: prepwove [Optionen] Präfix Befehl [Argumente]\n", 0), 0u) << german.out;
}

TEST(Prepwove, TheLanguageComesFromTheOptionOrTheEnvironment) {
    const std::string dir = scratchdir("language");
    // Compared byte for byte, so the umlaut is expected as UTF-8 even where the environment names
    // no character set, as with "de_AT".
    const std::string german = "ungültiges Tempo 300: erwartet wird eine ganze Zahl von 40 bis 240\n";
    const std::string english = "invalid tempo 300: a whole number from 40 to 240 expected\n";
    struct Case {
        std::map<std::string, std::string> environment;
        std::vector<std::string> options;
        std::string expected;
    };
    // The rows fix the precedence: LC_MESSAGES beats LANG, LC_ALL beats LANG, LANGUAGE beats
    // LC_ALL even when that is "C", and -lang beats the environment. No setting at all, or a
    // language without texts such as French, gives English.
    const Case cases[] = {
        {{}, {}, english},
        {{{"LANG", "de_DE.UTF-8"}}, {}, german},
        {{{"LC_MESSAGES", "de_AT"}, {"LANG", "en_US"}}, {}, german},
        {{{"LC_ALL", "en_GB.UTF-8"}, {"LANG", "de_DE"}}, {}, english},
        {{{"LANGUAGE", "de:en"}, {"LC_ALL", "C"}}, {}, german},
        {{{"LANG", "fr_FR.UTF-8"}}, {}, english},
        {{{"LANG", "de_DE.UTF-8"}}, {"-lang", "en"}, english},
        {{{"LANG", "C"}}, {"-lang", "de"}, german},
    };
    for (const Case& c : cases) {
        // Built anew in each round and destroyed at its end, so no row sees the variables of the
        // row before.
        Environment environment(c.environment);
        std::vector<std::string> args = c.options;
        // The options must stand before the prefix. The folder holds no variant files, yet the
        // complaint is about the tempo: arguments are checked before files are looked for.
        args.insert(args.end(), {"d_", "tempo", "300"});
        ProgramRun run = prepwove(args, dir);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.expected) << (c.options.empty() ? "" : c.options[1]);
    }
}

// Every refusal: exit status 2, one clear line, and every variant file as it was.
TEST(Prepwove, BadArgumentsAreRefusedAndTouchNoFile) {
    const std::string dir = extracteddemo("refusals");
    ASSERT_TRUE(writefile(dir + "/empty.rpl", "; only a comment\n10 36 -> 10 38\n"));
    // Taken after the replacement list is written, so that the list counts as one of the files
    // that must stay as they are.
    const Snapshot before = snapshotof(dir);
    struct Case {
        std::vector<std::string> args;
        std::string message;  // the first line on the standard error stream
    };
    // Ranges are tried just outside their limits, such as 39 for a lowest tempo of 40, or channels
    // 0 and 17 around 1 to 16. "Elevenchars" is one byte over the ten allowed. For lengths, giving
    // both -percent and -increment earns the same message as giving neither: exactly one is
    // wanted.
    const Case cases[] = {
        {{"d_", "tempo", "300"}, "invalid tempo 300: a whole number from 40 to 240 expected"},
        {{"d_", "tempo", "39"}, "invalid tempo 39: a whole number from 40 to 240 expected"},
        {{"d_", "tempo", "120.5"}, "invalid tempo 120.5: a whole number from 40 to 240 expected"},
        {{"d_", "tempo"}, "tempo needs an argument"},
        {{"d_", "tempo", "90", "91"}, "unexpected argument 91"},
        {{"d_", "name", "Elevenchars"}, "invalid name Elevenchars: it takes 11 bytes, at most 10 fit into a style"},
        {{"-channel", "17", "d_", "controllers"}, "invalid channel 17: all or 1 to 16 expected"},
        {{"-channel", "0", "d_", "controllers"}, "invalid channel 0: all or 1 to 16 expected"},
        {{"-cv", "7", "d_", "programs"}, "invalid chord variation 7: all or 1 to 6 expected"},
        {{"-variation", "Var5", "d_", "programs"},
         "invalid variation Var5: all, Var1 ... Var4, Intro1, Intro2, Ending1, Ending2, Fill1 or Fill2 expected"},
        {{"-variation"}, "option -variation needs a value"},
        {{"-lang", "fr", "d_", "check"}, "unknown language fr: one of de, en expected"},
        {{"-verbose", "d_", "check"}, "unknown option -verbose"},
        {{"d_"}, "a command must follow the prefix"},
        {{"d_", "shuffle"}, "unknown command shuffle"},
        {{"d_", "check", "now"}, "unexpected argument now"},
        {{"d_", "renumber"}, "renumber needs at least one pair FROM:TO"},
        {{"d_", "renumber", "10:17"}, "invalid channel pair 10:17: FROM:TO with channels 1 to 16 expected"},
        {{"d_", "renumber", "10-11"}, "invalid channel pair 10-11: FROM:TO with channels 1 to 16 expected"},
        {{"d_", "renumber", "13:14", "13:12"}, "channel 13 is named twice"},
        {{"d_", "replace", "missing.rpl"}, "cannot read the replacement list missing.rpl"},
        {{"d_", "replace", "empty.rpl"}, "the replacement list empty.rpl holds no replacement"},
        {{"d_", "lengths"}, "lengths needs either -percent or -increment"},
        {{"d_", "lengths", "-percent", "50", "-increment", "5"}, "lengths needs either -percent or -increment"},
        {{"d_", "lengths", "-percent", "half"}, "invalid value half for -percent: a whole number expected"},
        {{"d_", "lengths", "-percent", "-5"}, "invalid value -5 for -percent: 0 or more expected"},
        {{"d_", "lengths", "-increment", "5", "-min", "-1"}, "invalid value -1 for -min: 0 or more expected"},
        {{"d_", "lengths", "-percent"}, "option -percent needs a value"},
        {{"d_", "lengths", "-stretch", "2"}, "unknown option -stretch"},
        {{"nothing_", "controllers"}, "no variant file nothing_???.mid found"},
    };
    // With all four variables unset the texts are English, which the messages above rely on.
    Environment english(std::map<std::string, std::string>{});
    for (const Case& c : cases) {
        ProgramRun run = prepwove(c.args, dir);
        // The joined arguments only label a failure, so that the row at fault can be told from the
        // others.
        std::string all;
        for (const std::string& a : c.args) all += a + " ";
        EXPECT_EQ(run.status, 2) << all;
        // Only the first line is compared, so further lines may follow it. If there is no line
        // break, find gives npos and substr takes the whole text.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.message) << all;
        EXPECT_EQ(run.out, "") << all;
        // All rows share one folder and one snapshot, so a row that altered a file would make the
        // later ones fail too; the first failure is the one to look at.
        EXPECT_EQ(snapshotof(dir), before) << all;
    }
}

TEST(Prepwove, AnOperationNamesTheFilesItChangedAndCountsThem) {
    const std::string dir = extracteddemo("changed");
    Environment english(std::map<std::string, std::string>{});
    ProgramRun tempo = prepwove({"-variation", "Intro2", "d_", "tempo", "90"}, dir);
    EXPECT_EQ(tempo.status, 0) << tempo.err;
    // Intro2 has just the codes i21 and i22, one for each of its chord variations, hence two names
    // and a count of 2.
    EXPECT_EQ(tempo.out, "d_i21.mid\nd_i22.mid\n2 files changed\n");

    // The files hold one volume and one pan per track at its start already: nothing to change.
    ProgramRun clean = prepwove({"d_", "controllers"}, dir);
    EXPECT_EQ(clean.status, 0) << clean.err;
    // Files that were looked at but not altered are neither named nor counted, and having nothing
    // to change is still a success with status 0.
    EXPECT_EQ(clean.out, "0 files changed\n");

    ProgramRun german = prepwove({"-lang", "de", "-cv", "2", "d_", "name", "Zwei"}, dir);
    EXPECT_EQ(german.status, 0) << german.err;
    // Of the 36 codes, ten end in 2: v12, v22, v32, v42, i12, i22, e12, e22, f12 and f22. They
    // give ten lines and the count in the closing line.
    std::string expected;
    for (const char* code : allcodes)
        if (code[2] == '2') expected += std::string("d_") + code + ".mid\n";
    EXPECT_EQ(german.out, expected + "10 Dateien geändert\n");
}

TEST(Prepwove, AFileThatCannotBeReadFailsTheRunAndNothingChanges) {
    const std::string dir = extracteddemo("unreadable");
    const std::string v34 = readfile(dir + "/d_v34.mid");
    // Cutting the file to half its size makes it unreadable. It stands in the middle of the set,
    // so readable files come both before and after it.
    ASSERT_TRUE(writefile(dir + "/d_v34.mid", v34.substr(0, v34.size() / 2)));
    // Taken after the cut, so the damaged file is expected to stay damaged.
    const Snapshot before = snapshotof(dir);
    Environment german(std::map<std::string, std::string>{{"LANG", "de_DE.UTF-8"}});
    ProgramRun run = prepwove({"d_", "tempo", "90"}, dir);
    EXPECT_EQ(run.status, 2);
    // No file is named as changed, not even the readable ones that come before d_v34.mid.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("MIDI Operation konnte an Datei d_v34.mid nicht durchgeführt werden\n"), std::string::npos)
        << run.err;
    // This is what shows that the run is all or nothing: had the files before the damaged one been
    // written as they were read, d_v11.mid, for one, could already carry the new tempo.
    EXPECT_EQ(snapshotof(dir), before);

    // The check reads the files before it as well, then stops there with the same message.
    ProgramRun check = prepwove({"d_", "check"}, dir);
    EXPECT_EQ(check.status, 2);
    // The check reports on both streams: the finding about the file on the standard output, the
    // failure of the run on the standard error stream.
    EXPECT_NE(check.out.find("Fehler in d_v34.mid: "), std::string::npos) << check.out;
    EXPECT_NE(check.err.find("MIDI Operation konnte an Datei d_v34.mid nicht durchgeführt werden\n"),
              std::string::npos);
}

}  // namespace
