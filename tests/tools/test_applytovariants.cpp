// Running an operation over the variant files: which files the filters select, what happens to
// missing, unreadable and unchanged files, and the all-or-nothing rule: a failure at any file
// operation leaves every variant file as it was, leaves no temporary file, and names the file.
#include "tools/ApplyToVariants.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/FileOps.h"
#include "support/ToolFiles.h"
#include "text/Texts.h"
#include "tools/ControllerCleaner.h"
#include "tools/SuitabilityCheck.h"
#include "tools/TempoChanger.h"
#include "tools/TempoProbe.h"

namespace {

using Lines = std::vector<std::string>;
using Snapshot = std::map<std::string, std::string>;

// Four v groups of six codes and six i, e and f groups of two make 24 + 12 = 36, the count a run
// without filters must reach. writeall hands out its notes in this order, from 30 for v11 up to 65
// for f22, and the expected lists in the filter test follow the same order.
const char* const codes[] = {"v11", "v12", "v13", "v14", "v15", "v16", "v21", "v22", "v23", "v24", "v25", "v26",
                             "v31", "v32", "v33", "v34", "v35", "v36", "v41", "v42", "v43", "v44", "v45", "v46",
                             "i11", "i12", "i21", "i22", "e11", "e12", "e21", "e22", "f11", "f12", "f21", "f22"};

// A variant file with tempo 100 and one note on channel 10; `note` tells the files apart.
Bytes variant(int note) {
    // With a two-digit note the text takes 50 characters and its terminator, so 64 is enough.
    char track[64];
    // Volume and pan stand at time 0 before the note; the test with the ControllerCleaner relies
    // on that to have nothing to clean. The note lasts 0x60 = 96 units, half a beat.
    std::snprintf(track, sizeof track, "00 B9 07 64  00 B9 0A 40  00 99 %02X 64  60 89 %02X 40", note, note);
    // The tempo bytes 09 27 C0 are 600,000 microseconds per beat, which is 100 beats per minute.
    // An operation that sets 90 therefore has something to change in each of these files.
    return variantbytes({"00 FF 51 03 09 27 C0", track});
}

// Maps bare file names to whole contents, so comparing two snapshots with == finds a changed byte,
// a lost file and a temporary that stayed, all in one check. A folder gets a fixed text in place
// of contents, because it has no bytes to read.
Snapshot snapshotof(const std::string& dir) {
    Snapshot files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files[entry.path().filename().string()] = entry.is_directory() ? "(a folder)" : readfile(entry.path().string());
    return files;
}

// Brings the folder back to a snapshot: first entries the snapshot doesn't know are removed, then
// files that differ are written again. The snapshot must hold regular files only, since an entry
// for a folder would come back as a file containing the marker text.
void restoreto(const std::string& dir, const Snapshot& files) {
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (!files.count(entry.path().filename().string())) std::filesystem::remove_all(entry.path());
    for (const auto& [name, bytes] : files) {
        const std::string path = dir + "/" + name;
        // A folder standing under a variant name has to go first, or no file could be written
        // there.
        if (std::filesystem::is_directory(path)) std::filesystem::remove_all(path);
        if (readfile(path) != bytes) writefile(path, bytes);
    }
}

class Apply : public ::testing::Test {
protected:
    void SetUp() override {
        dir = scratchdir("variants");
        // The prefix is the folder plus the start of the file name, so path("v11") gives
        // "a_v11.mid" inside the scratch folder.
        prefix = dir + "/a_";
    }
    void writeall() {
        int note = 30;
        // A failed ASSERT_TRUE returns from writeall only; the calling test is marked as failed
        // but runs on.
        for (const char* code : codes) ASSERT_TRUE(writebytes(prefix + code + ".mid", variant(note++)));
    }
    std::string path(const std::string& code) const { return prefix + code + ".mid"; }

    std::string dir;
    std::string prefix;
};

TEST_F(Apply, TheFiltersSelectTheFiles) {
    writeall();
    struct Case {
        int variation, cv;
        Lines changed;
    };
    // A filter of 0 selects everything. Variations count through v1 to v4, then i1, i2, e1, e2, f1
    // and f2, so 5 is i1 and 10 is f2. With cv 3 and no variation only the v groups answer, as the
    // others end at 2.
    const Case cases[] = {
        {1, 0, {"v11", "v12", "v13", "v14", "v15", "v16"}},
        {5, 0, {"i11", "i12"}},
        {0, 3, {"v13", "v23", "v33", "v43"}},
        {10, 2, {"f22"}},
        {6, 3, {}},  // Intro2 has no CV3
    };
    for (const Case& c : cases) {
        const Snapshot before = snapshotof(dir);
        PreparationTarget target{prefix, c.variation, c.cv, 0};
        ApplyToVariants run(target);
        std::vector<std::string> seen;
        int last = 0;
        // Places must count up from 1 without a gap, and the total must be the number of selected
        // files from the first call on. Since `last` starts at 0, a first place other than 1
        // fails.
        run.setprogress([&](const std::string& file, int place, int count) {
            seen.push_back(file);
            EXPECT_EQ(place, last + 1);
            EXPECT_EQ(count, static_cast<int>(c.changed.size()));
            last = place;
        });
        TempoChanger changer(90);
        ASSERT_TRUE(run.run(changer, true));
        Lines expected;
        for (const std::string& code : c.changed) expected.push_back(path(code));
        EXPECT_EQ(run.changed(), expected) << c.variation << "/" << c.cv;
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(run.processed(), static_cast<int>(expected.size()));
        const Snapshot after = snapshotof(dir);
        // Checks both directions: a selected file must differ from before, and one that is not
        // selected must be the same byte for byte.
        for (const auto& [name, bytes] : before) {
            const bool selected = std::find(expected.begin(), expected.end(), dir + "/" + name) != expected.end();
            EXPECT_EQ(after.at(name) != bytes, selected) << name;
        }
        // The cases overlap: v13 belongs to the first and the third. It has to be back at tempo
        // 100 for the third case to see a change.
        restoreto(dir, before);
    }
    // Without filters every one of the 36 files.
    TempoChanger changer(90);
    ApplyToVariants all(PreparationTarget{prefix});
    ASSERT_TRUE(all.run(changer, true));
    EXPECT_EQ(all.changed().size(), 36u);
}

TEST_F(Apply, MissingFilesAreSkippedAndUnchangedOnesAreNotReplaced) {
    ASSERT_TRUE(writebytes(path("v21"), variant(40)));
    ASSERT_TRUE(writebytes(path("e12"), variant(41)));
    struct stat before {};
    ASSERT_EQ(stat(path("v21").c_str(), &before), 0);
    // The files have their volume and pan at the start already: nothing to clean.
    ControllerCleaner cleaner(-1);
    ApplyToVariants run(PreparationTarget{prefix});
    ASSERT_TRUE(run.run(cleaner, true));
    // Of the 36 possible files two exist. Both count as processed although neither is changed.
    EXPECT_EQ(run.processed(), 2);
    EXPECT_TRUE(run.changed().empty());
    struct stat after {};
    ASSERT_EQ(stat(path("v21").c_str(), &after), 0);
    // Equal contents can't show whether a file was left alone. A new file renamed over the old one
    // would bring another inode number, so the same number proves that no replacement took place.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced by an equal copy";
    EXPECT_EQ(filenames(dir), (Lines{"a_e12.mid", "a_v21.mid"}));
}

TEST_F(Apply, AFileThatCannotBeReadStopsTheRunAndNothingChanges) {
    // The expected messages below are English, so the language is fixed here and set back at the
    // end.
    Texts::choose("en");
    writeall();
    const Snapshot before = snapshotof(dir);
    struct Case {
        const char* name;
        std::function<void(const std::string&)> spoil;
    };
    // The cut at 40 bytes falls inside the second track's header: the file header takes 14 bytes
    // and the conductor track 19, so the next track begins at 33 and its header alone needs 8.
    const Case cases[] = {{"not a MIDI file", [](const std::string& p) { writefile(p, "no MIDI data"); }},
                          {"cut short", [](const std::string& p) { writefile(p, readfile(p).substr(0, 40)); }},
                          {"a folder", [](const std::string& p) {
                               std::filesystem::remove(p);
                               std::filesystem::create_directory(p);
                           }}};
    for (const Case& c : cases) {
        restoreto(dir, before);
        // v34 is the 16th code, so fifteen good files come before it, and a run that replaced
        // files one by one as it went would show up in the snapshot.
        c.spoil(path("v34"));
        // Taken after the spoiling, because the spoilt v34 itself must also stay as it is.
        const Snapshot spoilt = snapshotof(dir);
        TempoChanger changer(90);
        ApplyToVariants run(PreparationTarget{prefix});
        EXPECT_FALSE(run.run(changer, true)) << c.name;
        EXPECT_EQ(snapshotof(dir), spoilt) << c.name << ": files before v34 were changed or a temporary stayed";
        EXPECT_EQ(run.failedfile(), path("v34")) << c.name;
        ASSERT_GE(run.messages().count(), 2) << c.name;
        EXPECT_EQ(std::string(run.messages().item(0)), "MIDI operation failed at file " + path("v34")) << c.name;
        EXPECT_TRUE(run.changed().empty());
        std::filesystem::remove_all(path("v34"));
    }
    Texts::choose(Texts::fallback);
}

// A FIFO under a variant name would block a reader for ever; a write-protected file is the user's to
// keep. Both fail the run at once, named with the reason, and nothing changes.
TEST_F(Apply, WhatIsNoRegularFileOrMayNotBeReplacedFailsTheRun) {
    Texts::choose("en");
    ASSERT_TRUE(writebytes(path("v11"), variant(40)));
    ASSERT_EQ(mkfifo(path("v12").c_str(), 0644), 0);
    // The FIFO must stop both kinds of run, one that writes changes back and one that only checks.
    for (bool copyback : {true, false}) {
        TempoChanger changer(90);
        SuitabilityCheck check;
        ApplyToVariants run(PreparationTarget{prefix});
        // The two operations are different classes, so the conditional needs the cast to give both
        // branches the common type VariantOperation&.
        EXPECT_FALSE(run.run(copyback ? static_cast<VariantOperation&>(changer) : check, copyback));
        ASSERT_EQ(run.messages().count(), 2);
        EXPECT_EQ(std::string(run.messages().item(1)), "cannot read " + path("v12") + ": not a regular file (a FIFO)");
        // Comparing names alone keeps the test itself from opening the FIFO.
        EXPECT_EQ(filenames(dir), (Lines{"a_v11.mid", "a_v12.mid"}));
    }
    EXPECT_EQ(TempoProbe::presettempo(dir + "/a_"), 100) << "the probe passes over the FIFO";
    std::filesystem::remove(path("v12"));

    // Permission bits don't hold back root, so write protection can be tested only as another
    // user.
    if (geteuid() != 0) {
        ASSERT_TRUE(writebytes(path("v12"), variant(41)));
        // Read permission for the owner remains, so the snapshots can still compare the contents.
        std::filesystem::permissions(path("v12"), std::filesystem::perms::owner_read);
        const Snapshot files = snapshotof(dir);
        TempoChanger changer(90);
        ApplyToVariants run(PreparationTarget{prefix});
        EXPECT_FALSE(run.run(changer, true));
        ASSERT_EQ(run.messages().count(), 2);
        EXPECT_EQ(std::string(run.messages().item(1)), "cannot replace " + path("v12") + ": write protected");
        EXPECT_EQ(snapshotof(dir), files);
    }
    Texts::choose(Texts::fallback);
}

// What the program knows a file by: a temporary beside a variant file stands for the variant file.
std::string variantof(const std::string& path) {
    // Cuts the name after the first ".mid", so "a_v11.mid" with any suffix behind it becomes
    // "a_v11.mid" again. A name without ".mid" is returned whole.
    std::string name = std::filesystem::path(path).filename().string();
    const std::size_t mid = name.find(".mid");
    return mid == std::string::npos ? name : name.substr(0, mid + 4);
}

// `points` counts the runs whose fault was reached, `failures` those among them that returned
// false. A run can reach its fault and still succeed, so the two may differ.
struct SweepResult {
    long points = 0;
    long failures = 0;
    std::vector<std::string> problems;
};

// Makes the n-th file operation of a run fail, for n = 1, 2, ... until a run no longer reaches its
// fault, and judges the folder after each run.
SweepResult sweep(const std::string& dir, const std::string& prefix, const std::function<VariantOperation*()>& make,
                  bool persist) {
    SweepResult result;
    const Snapshot before = snapshotof(dir);
    {
        // `make` returns a new object that the caller owns. Each run gets its own, so nothing an
        // operation remembers from one run reaches the next.
        std::unique_ptr<VariantOperation> operation(make());
        ApplyToVariants clean(PreparationTarget{prefix});
        if (!clean.run(*operation, true)) {
            result.problems.push_back("the clean run failed");
            return result;
        }
    }
    // The folder after a run without faults is the measure for each later run that reports
    // success.
    const Snapshot success = snapshotof(dir);
    for (long n = 1;; ++n) {
        restoreto(dir, before);
        std::unique_ptr<VariantOperation> operation(make());
        ApplyToVariants run(PreparationTarget{prefix});
        // The fault is set just before the run and taken away right after it, so the restoring and
        // the snapshots stay outside the counted stretch.
        FileOps::failat(n, FileOps::allops, persist);
        const bool ok = run.run(*operation, true);
        const bool fired = FileOps::fired();
        const std::string firedpath = FileOps::firedpath();
        FileOps::disarm();
        // A fault that was not reached means the run has fewer than n file operations, so all of
        // them have been tried. This is the loop's only way out.
        if (!fired) break;
        ++result.points;
        const Snapshot after = snapshotof(dir);
        const std::string where =
            "fault " + std::to_string(n) + " on " + std::filesystem::path(firedpath).filename().string();
        // Success in spite of a fault is allowed only if the folder looks exactly as after the
        // clean run.
        if (ok) {
            if (after != success) result.problems.push_back(where + ": reported success, but the files differ");
            continue;
        }
        ++result.failures;
        if (!persist) {
            if (after != before) result.problems.push_back(where + ": a failed run changed the folder");
        } else {
            // With a lasting fault the putting back can fail too, so the rule is weaker: each
            // known file must be wholly old or wholly new, in any mixture. Names not in `before`,
            // such as a temporary that stayed, are passed over.
            for (const auto& [name, bytes] : after) {
                const bool known = before.count(name) > 0;
                if (known && bytes != before.at(name) && bytes != success.at(name))
                    result.problems.push_back(where + ": " + name + " is half-written");
            }
        }
        const std::string shown = run.messages().count() > 0 ? run.messages().item(0) : "";
        // The expected message is built from the path the fault struck, not from what the run says
        // of itself, so a message naming the wrong file is caught.
        const std::string expected = Texts::format(57709, {dir + "/" + variantof(firedpath)});
        if (!persist && shown != expected)
            result.problems.push_back(where + ": the message is \"" + shown + "\", not \"" + expected + "\"");
    }
    restoreto(dir, before);
    return result;
}

std::string alllines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

TEST_F(Apply, AllOrNothingAtEveryFailingFileOperation) {
    // Eight files, every one of them changed by the operation.
    int note = 40;
    for (const char* code : {"v11", "v12", "v26", "v41", "i12", "e21", "f11", "f22"})
        ASSERT_TRUE(writebytes(path(code), variant(note++)));
    const SweepResult r = sweep(
        dir, prefix, [] { return new TempoChanger(90); }, false);
    RecordProperty("faultpoints", std::to_string(r.points));
    // More than 80 faults over eight files means more than ten per file on average; a smaller
    // number would show that the sweep ended too early to prove much.
    EXPECT_GT(r.points, 8 * 10) << "every file's reading, writing, comparing and renaming was reached";
    EXPECT_GT(r.failures, 0);
    EXPECT_TRUE(r.problems.empty()) << r.problems.size() << " broken promises:\n" << alllines(r.problems);
}

TEST_F(Apply, OnADiskGoneBadNoFileIsHalfWritten) {
    int note = 40;
    for (const char* code : {"v11", "v26", "e21"}) ASSERT_TRUE(writebytes(path(code), variant(note++)));
    const SweepResult r = sweep(
        dir, prefix, [] { return new TempoChanger(90); }, true);
    EXPECT_GT(r.failures, 0);
    EXPECT_TRUE(r.problems.empty()) << alllines(r.problems);
}

// A rename that fails after others were done: those are put back.
TEST_F(Apply, AFailedRenamePutsBackTheFilesReplacedBeforeIt) {
    int note = 40;
    for (const char* code : {"v11", "v12", "v13"}) ASSERT_TRUE(writebytes(path(code), variant(note++)));
    const Snapshot before = snapshotof(dir);
    TempoChanger changer(90);
    ApplyToVariants run(PreparationTarget{prefix});
    // Only renames are counted, so the third one strikes at v13, when v11 and v12 have already
    // been replaced. The unchanged snapshot below therefore proves that those two were put back.
    FileOps::failat(3, FileOps::renameop);
    EXPECT_FALSE(run.run(changer, true));
    FileOps::disarm();
    EXPECT_EQ(snapshotof(dir), before);
    EXPECT_EQ(run.failedfile(), path("v13"));
}

}  // namespace
