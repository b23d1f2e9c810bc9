// The suitability check: every finding with its numbered text, in the chosen language, the tempo
// comparison across files, the summary line, a reading error that stops the run, and a check that
// writes nothing.
#include "tools/SuitabilityCheck.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/FileOps.h"
#include "support/ToolFiles.h"
#include "text/Texts.h"
#include "tools/ApplyToVariants.h"

namespace {

using Lines = std::vector<std::string>;

// Tempo events hold microseconds per quarter note: 09 27 C0 is 600000, and 60000000 / 600000 gives
// 100 beats per minute.
const char* const conductor = "00 FF 03 04 50 6F 70 21  00 FF 51 03 09 27 C0";  // tempo 100
// Channel 10 sets pan 64, volume 100 and program 0 once each before its first note, so this track
// by itself gives no finding. Tests that need a file without warnings build on it.
const char* const drums = "00 B9 0A 40  00 B9 07 64  00 C9 00  00 99 24 64  60 89 24 40";

// Gives each test a scratch folder and the German texts. A test writes its variant files with
// write(), runs check() over the prefix and compares the lines, and messages holds what the last
// run reported.
class Check : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected texts below are German, and the chosen language is process-wide, so
        // TearDown puts English back for the tests that follow.
        Texts::choose("de");
        dir = scratchdir("variants");
        prefix = dir + "/c_";
    }
    void TearDown() override { Texts::choose(Texts::fallback); }

    // A failed ASSERT_TRUE leaves only this helper; the calling test is marked as failed but goes
    // on.
    void write(const std::string& code, const Bytes& bytes) { ASSERT_TRUE(writebytes(prefix + code + ".mid", bytes)); }

    // The report's lines after a check of all files; `ok` is what the run gave.
    Lines check(bool expectok = true) {
        SuitabilityCheck check;
        ApplyToVariants run(PreparationTarget{prefix});
        EXPECT_EQ(run.run(check, false), expectok);
        // Kept in the fixture because the local run is gone when the test looks at its messages.
        messages = run.messages();
        Lines lines;
        const std::string& report = check.report();
        std::size_t start = 0;
        // Splits the report at its line ends: "a\nb\n" gives two lines, and an empty report gives
        // none.
        while (start < report.size()) {
            const std::size_t end = report.find('\n', start);
            EXPECT_NE(end, std::string::npos) << "every line ends in \\n";
            // EXPECT_NE does not stop the loop. Without this break, npos + 1 would wrap to 0 and
            // the splitting would start over forever.
            if (end == std::string::npos) break;
            lines.push_back(report.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }

    // The expected German warning line for one file; the test in English spells out its own.
    std::string warning(const std::string& code, const std::string& text) {
        return "Warnung in " + prefix + code + ".mid: " + text;
    }

    std::string dir;
    std::string prefix;
    MessageList messages;
};

// A second part on channel 11 with pan 72, which is R2 in the list of valid values, is accepted
// too. Both files have tempo 100, and without a finding there is no summary line either.
TEST_F(Check, CleanFilesGiveAnEmptyReport) {
    write("v11", variantbytes({conductor, drums, "00 BA 0A 48  00 BA 07 5A  00 9A 46 50  60 8A 46 40"}));
    write("f22", variantbytes({conductor, drums}));
    EXPECT_EQ(check(), Lines{});
}

TEST_F(Check, EachFindingHasItsText) {
    struct Case {
        const char* name;
        const char* track;
        // An empty entry stands for the line with the valid pan values, which carries no file
        // name; the loop below puts it in.
        Lines expected;  // without the file's prefix part
    };
    // Follows the pan finding as a second line. Pan 65 lies between CNT=64 and R1=68 and so has no
    // match, while 64 has one.
    const std::string pans =
        "    (gültige Balancewerte für Style-Panpot Initialisierung sind:  L15=0  L14=4  L13=8  "
        "L12=13  L11=17  L10=21  L9=25  L8=30  L7=34  L6=38  L5=42  L4=47  L3=51  L2=55  L1=59  "
        "CNT=64  R1=68  R2=72  R3=76  R4=80  R5=85  R6=89  R7=93  R8=97  R9=102  R10=106  R11=110  "
        "R12=114  R13=119  R14=123  R15=127  PRG=nicht angegeben)";
    // Shared by two cases: a volume after the first note and a second volume at time 0 give the
    // same finding.
    const std::string volume =
        "Die MIDI Spur #2, Kanal #10  enthält Lautstärkenänderungen (Kontroller #7) mitten in der "
        "Spur, dadurch wird die Lautstärkenänderung durch das Arrangement verhindert.";
    // The part track comes after the conductor, hence track #2. The low half of a status byte
    // counts channels from 0, so B9 is channel #10, 90 channel 1 and 9F channel 16.
    const Case cases[] = {
        {"volume in mid-track", "00 B9 07 64  00 99 24 64  60 89 24 40  00 B9 07 50", {volume}},
        {"two volumes at the start", "00 B9 07 64  00 B9 07 50  00 99 24 64  60 89 24 40", {volume}},
        {"pan in mid-track",
         "00 B9 0A 40  00 99 24 64  60 89 24 40  00 B9 0A 50",
         {"Die MIDI Spur #2, Kanal #10 enthält Balance-Änderungen (Kontroller #10) mitten in der Spur, dadurch werden "
          "Änderungen der Balance im Arrangement verhindert"}},
        {"program in mid-track",
         "00 C9 00  00 99 24 64  60 89 24 40  00 C9 01",
         {"MIDI Spur #2, Kanal #10 enthält Programmänderungen mitten in der Spur, dadurch werden Programmänderungen im "
          "Arrangement verhindert"}},
        {"a pan the style cannot hold",
         "00 B9 0A 41  00 99 24 64  60 89 24 40",
         {"Kanal 10 benutzt Balance  (Kontrollerl #10) mit Wert 65, der nicht in Style Panpotwert konvertiert werden "
          "kann sondern ein fixer Kontroll #10 Wert bleibt, der mit Arrangement nicht mehr verändert werden kann.",
          ""}},
        {"a pan the style holds", "00 B9 0A 40  00 99 24 64  60 89 24 40", {}},
        {"notes on channel 1",
         "00 90 24 64  60 80 24 40",
         {"Kanal  1 wird verwendet, das bei Konvertierung ignoriert wird."}},
        {"notes on channel 16",
         "00 9F 24 64  60 8F 24 40",
         {"Kanal  16 wird verwendet, das bei Konvertierung ignoriert wird."}},
        {"a tempo in a part track",
         "00 99 24 64  60 89 24 40  00 FF 51 03 09 27 C0",
         {"Tempo sollte nur am Beginn der ersten Spur gesetzt werden"}},
    };
    // Each case writes v11 again, so the folder holds one file at a time and no finding carries
    // over to the next case.
    for (const Case& c : cases) {
        write("v11", variantbytes({conductor, c.track}));
        Lines expected;
        for (const std::string& e : c.expected) expected.push_back(e.empty() ? pans : warning("v11", e));
        // The pan case has two report lines but counts as one warning, so the summary is the same
        // for every case with a finding.
        if (!expected.empty()) expected.push_back("Fehler: 0   Warnungen: 1");
        EXPECT_EQ(check(), expected) << c.name;
    }
}

TEST_F(Check, TempoFindings) {
    // Track 1 with tempo 100 at 0 and another one in measure 5: one warning for that track.
    write("v11", variantbytes({"00 FF 51 03 09 27 C0  9E 00 FF 51 03 09 27 C0  00 FF 51 03 09 27 C0", drums}));
    // The later tempo events have the same value as the first, so it is their place that is
    // reported. 9E 00 is a delta of 30 * 128 = 3840 ticks, and both events there share one
    // warning.
    EXPECT_EQ(check(), (Lines{warning("v11", "Tempo sollte nur am Beginn der ersten Spur gesetzt werden"),
                              "Fehler: 0   Warnungen: 1"}));

    // Tempo 250: an error, and a file whose tempo is not the style's.
    write("v11", variantbytes({conductor, drums}));
    // 03 A9 80 is 240000 microseconds, or 250 beats per minute, above the limit of 240.
    write("v12", variantbytes({"00 FF 51 03 03 A9 80", drums}));
    // 07 A1 20 is 500000 microseconds, or 120 beats per minute: within the range, but not the 100
    // of v11.
    write("v13", variantbytes({"00 FF 51 03 07 A1 20", drums}));
    const std::string differs =
        "Tempoänderungen mitten in der Spur, der Style kann nur ein Tempo haben, deshalb sollten "
        "alle Dateien dasselbe Tempo haben";
    // All three tempos differ, yet v11 is not reported, since the others are held against it. v12
    // gets both an error for its range and a warning for the difference.
    EXPECT_EQ(check(), (Lines{"Fehler in " + prefix +
                                  "v12.mid: Tempo verwendet das außerhalb des gültigen Bereichs 40-240 "
                                  "Beats/Minute liegt",
                              warning("v12", differs), warning("v13", differs), "Fehler: 1   Warnungen: 2"}));
}

TEST_F(Check, TheEnglishSetGivesTheEnglishReport) {
    // Replaces the German chosen in SetUp; it has to come before the check puts its report
    // together.
    Texts::choose("en");
    // One track with two findings: the volume change is on channel 10, the notes are on channel 1.
    write("i11", variantbytes({conductor, "00 B9 07 64  00 90 24 64  60 80 24 40  00 B9 07 50"}));
    EXPECT_EQ(check(), (Lines{"Warning in " + prefix +
                                  "i11.mid: midi track #2, channel #10 constains volume changes (ctrl #7) in middle of "
                                  "track, that makes volume not changable by arrangements",
                              "Warning in " + prefix + "i11.mid: used channel 1 which is ignored at conversion.",
                              "Errors: 0   Warnings: 2"}));
}

TEST_F(Check, AReadingErrorStopsTheRunAndIsInTheReport) {
    // The program change after the note gives the one warning that comes before the error.
    write("v11", variantbytes({conductor, "00 C9 00  00 99 24 64  60 89 24 40  00 C9 01"}));
    Bytes broken = variantbytes({conductor, drums});
    // The file now ends inside its last track, so reading it fails after a sound beginning.
    broken.resize(broken.size() - 6);
    write("v12", broken);
    // Notes on channel 1 would give a warning, so the count of 1 below shows that v13 was not
    // reached.
    write("v13", variantbytes({conductor, "00 90 24 64  60 80 24 40"}));
    const Lines report = check(false);
    // The lines below index the report, so a shorter one has to end the test here.
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(report[1], "Fehler in " + prefix + "v12.mid: unerwartetes Dateiende");
    EXPECT_EQ(report[2], "Fehler: 1   Warnungen: 1") << "v13 is not checked any more";
    ASSERT_GE(messages.count(), 2);
    // The first message names the file, the second gives the reason in the same words as the
    // report.
    EXPECT_EQ(std::string(messages.item(0)),
              "MIDI Operation konnte an Datei " + prefix + "v12.mid nicht durchgeführt werden");
    EXPECT_EQ(std::string(messages.item(1)), "unerwartetes Dateiende");
}

// Works without check() because it needs processed(): the run succeeds even with no file, and only
// that count tells this from a run that found nothing wrong.
TEST_F(Check, NoFilesAtAllIsNothingToReportButNothingProcessed) {
    SuitabilityCheck check;
    ApplyToVariants run(PreparationTarget{prefix});
    EXPECT_TRUE(run.run(check, false));
    EXPECT_EQ(run.processed(), 0);
    EXPECT_EQ(check.report(), "");
}

// The check only reads: with every write, rename and removal made to fail it still works, and it
// leaves the folder as it was.
TEST_F(Check, WritesNothing) {
    write("v11", variantbytes({conductor, "00 B9 07 64  00 99 24 64  60 89 24 40  00 B9 07 50"}));
    write("e22", variantbytes({conductor, drums}));
    // Taken after both files are written, so it is the state the check must leave.
    const Lines before = filenames(dir);
    // Armed only now, after the test's own files are in place.
    FileOps::failat(1, FileOps::writeop | FileOps::flushop | FileOps::renameop | FileOps::removeop, true);
    const Lines report = check();
    // Read before disarm(), which in turn comes before the expectations, so that nothing after the
    // check meets the forced failures.
    const bool fired = FileOps::fired();
    FileOps::disarm();
    EXPECT_FALSE(fired) << "the check tried to write";
    // One volume warning from v11 and the summary line; e22 adds nothing.
    EXPECT_EQ(report.size(), 2u);
    EXPECT_EQ(filenames(dir), before);

    // And on a folder the user may not write to (a test run as root may write anywhere).
    if (geteuid() != 0) {
        // Reading and entering the folder stay allowed, so the files can be found and opened but
        // none can be created, renamed or removed.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_EQ(check().size(), 2u);
        // Gives the owner full rights again, so that the folder can be changed or cleared later.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    }
}

}  // namespace
