// What a user made is not lost to a run: earlier variant files are kept, a good backup is never
// replaced by a bad file, only regular files the user may write are replaced, a missing keyboard is
// refused up front, files too large for a style are refused with their own message, a file size limit
// is an error like any other, stray temporaries stop nothing, data are on the disk before a rename,
// and what packing leaves out is said.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/FileOps.h"
#include "keyboard/ResourcePath.h"
#include "style/PackSlot.h"
#include "style/test_styleencoder_files.h"
#include "support/InProcess.h"
#include "support/SmallSet.h"
#include "support/TextChecks.h"

namespace fs = std::filesystem;

namespace {

// Runs the extracting and packing programs in scratch folders seeded with crafted files, then
// checks exit status, message text and the bytes left behind. Most tests start a program by name
// and look only at its output and its folder. The sync test calls packslot directly instead,
// because it arms and reads the FileOps counters of its own process. Where a run must be refused,
// the state is recorded just before it and compared afterwards, so a correct message with a
// changed file still fails.
const std::string demo = std::string(RESOURCE_DIR) + "/demo.sty";

// Looks only at the folder's direct entries and leaves it to istemporary to decide which names
// count, so the tests need not know how temporaries are named.
int temporaries(const std::string& dir) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        if (istemporary(entry.path().filename().string())) ++n;
    return n;
}

// The resource path is set from a program's path, not a folder, and outlives a single test, so
// TearDown clears it again to keep one test's setting out of the next.
class NothingLost : public ::testing::Test {
protected:
    void SetUp() override { setresourcepath(std::string(BIN_DIR) + "/outwove"); }
    void TearDown() override { setresourcepath(""); }
};

// Three extractions under the same prefix follow one variant through its states: written, edited
// and extracted again, then removed. Each run relies on the files the previous one left, so their
// order matters.
TEST_F(NothingLost, EarlierVariantFilesAreKeptAsBackupsUnlessUnchanged) {
    const std::string dir = scratchdir("backups");
    ASSERT_EQ(runprogram("outwove", {"-o", "p", demo}, dir).status, 0);
    const std::string original = readfile(dir + "/pv11.mid");
    const std::string edited = original + "hours of editing";
    writefile(dir + "/pv11.mid", edited);

    // Only pv11.mid now differs from what extraction produces, so exactly one backup is expected;
    // pv12.mid stands for the files whose bytes come out the same.
    ProgramRun again = runprogram("outwove", {"-o", "p", demo}, dir);
    ASSERT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_EQ(readfile(dir + "/pv11.bak"), edited);
    EXPECT_EQ(readfile(dir + "/pv11.mid"), original);
    EXPECT_FALSE(fileexists(dir + "/pv12.bak")) << "an unchanged file is not backed up";
    EXPECT_EQ(occurrences(again.err, "1 earlier variant file was kept as backup (p???.bak)\n"), 1) << again.err;

    // The wrong slot (an empty one) takes every file away, each to its backup.
    ProgramRun empty = runprogram("outwove", {"-o", "p", demo, "1"}, dir);
    ASSERT_EQ(empty.status, 0);
    EXPECT_FALSE(fileexists(dir + "/pv11.mid"));
    // There is one backup per variant: the edited text that pv11.bak held after the second run has
    // been replaced by the file the third run took away.
    EXPECT_EQ(readfile(dir + "/pv11.bak"), original);
    // MThd is the tag that opens every standard MIDI file, so the backup holds a real variant file
    // and not an empty placeholder.
    EXPECT_EQ(readfile(dir + "/pf22.bak").substr(0, 4), "MThd");
    EXPECT_EQ(occurrences(empty.err, "36 earlier variant files were kept as backup"), 1) << empty.err;
}

// Normally the replaced style file becomes the .bak. Here that would overwrite the good copy with
// the damaged one, so the damaged bytes must go to a separate -invalid.bak while packing still
// succeeds.
TEST_F(NothingLost, ADamagedStyleFileNeverReplacesAGoodBackup) {
    const std::string dir = scratchdir("damaged");
    writesmallset(dir);
    const std::string good = readfile(demo);
    std::string damaged = good;
    damaged[6] = 3;  // one byte of the file head
    writefile(dir + "/s.sty", damaged);
    writefile(dir + "/s.bak", good);
    ProgramRun run = runprogram("inwove", {"-i", "d_", "s.sty"}, dir);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(readfile(dir + "/s.bak"), good);
    EXPECT_EQ(readfile(dir + "/s-invalid.bak"), damaged);
    EXPECT_NE(run.err.find("s.sty is not a valid style file; its contents are kept in s-invalid.bak"),
              std::string::npos);

    // A style number out of range says so, before anything is touched.
    writefile(dir + "/t.sty", good);
    // Taken after the first run and after t.sty is written, so the comparison also covers the
    // backups made above.
    const Snapshot before = snapshot(dir);
    ProgramRun seven = runprogram("inwove", {"-i", "d_", "t.sty", "7"}, dir);
    EXPECT_NE(seven.status, 0);
    // The whole output is compared, not searched, so any extra line before or after the refusal
    // fails the test.
    EXPECT_EQ(seven.out, "t.sty: style number not existing\n");
    EXPECT_EQ(snapshot(dir), before);
}

// Opening a FIFO for reading blocks until a writer appears, so a program that opened the file
// before looking at its type would hang here instead of printing the message.
TEST_F(NothingLost, OnlyRegularFilesAreReadOrReplaced) {
    // plant puts the unsuitable object into a folder that already holds the small set; message is
    // searched for in the standard output, which may hold more text.
    struct Case {
        const char* what;
        const char* program;
        std::vector<std::string> args;
        std::function<void(const std::string&)> plant;
        std::string message;
    };
    const Case cases[] = {
        {"a FIFO as style file to extract",
         "outwove",
         {"-o", "p", "s.sty"},
         [](const std::string& d) { mkfifo((d + "/s.sty").c_str(), 0644); },
         "s.sty: not a regular file (a FIFO)"},
        {"a FIFO as style file to pack",
         "inwove",
         {"-i", "d_", "s.sty"},
         [](const std::string& d) { mkfifo((d + "/s.sty").c_str(), 0644); },
         "s.sty: not a regular file (a FIFO)"},
        {"a device as style file",
         "inwove",
         {"-i", "d_", "s.sty"},
         [](const std::string& d) { fs::create_symlink("/dev/null", d + "/s.sty"); },
         "s.sty: not a regular file (a device)"},
        {"a FIFO as variant file",
         "inwove",
         {"-i", "d_", "s.sty"},
         [](const std::string& d) { mkfifo((d + "/d_i11.mid").c_str(), 0644); },
         "d_i11.mid: not a regular file (a FIFO)"},
        {"a folder as variant file to write",
         "outwove",
         {"-o", "d_", demo},
         [](const std::string& d) { fs::create_directory(d + "/d_v13.mid"); },
         "d_v13.mid: not a regular file (a folder)"},
        {"a folder as work file",
         "inwove",
         {"-i", "d_", "s.sty"},
         [](const std::string& d) { fs::create_directory(d + "/worktemp.sty"); },
         "worktemp.sty: not a regular file (a folder)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = scratchdir("kinds");
        writesmallset(dir);
        c.plant(dir);
        // Taken after planting, so the FIFO, link or folder itself must survive too. In the case
        // of d_v13.mid it also shows that no other variant was written before the refusal.
        const Snapshot before = snapshot(dir);
        ProgramRun run = runprogram(c.program, c.args, dir);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out << run.err;
        EXPECT_EQ(snapshot(dir), before) << "nothing was changed";
    }
    // The device case reaches /dev/null through a link. A run as root that replaced the link's
    // target would have left a regular file there for the whole machine.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A file replaced by a rename takes the mode and owner of the new file, so both have to be carried
// over from the old one explicitly.
TEST_F(NothingLost, AReplacedStyleFileKeepsItsModeAndOwnerAndAProtectedOneStays) {
    const std::string dir = scratchdir("rights");
    writesmallset(dir);
    writefile(dir + "/s.sty", readfile(demo));
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so a mode that
    // was not carried over shows up.
    chmod((dir + "/s.sty").c_str(), 0640);
    const bool root = geteuid() == 0;
    // Packed by root for a user, the file stays the user's.
    if (root) {
        ASSERT_EQ(chown((dir + "/s.sty").c_str(), 1234, 1234), 0);
    }
    ASSERT_EQ(runprogram("inwove", {"-i", "d_", "s.sty", "1"}, dir).status, 0);
    struct stat info {};
    ASSERT_EQ(stat((dir + "/s.sty").c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and keeps the permission bits with setuid,
    // setgid and sticky.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(info.st_uid, 1234u);
        EXPECT_EQ(info.st_gid, 1234u);
    }
    // A user may not replace what he may not write (root may write anything).
    if (!root) {
        // A rename needs write permission on the folder, not on the file it replaces, so the
        // system alone would let this through; the refusal has to come from the program.
        chmod((dir + "/s.sty").c_str(), 0444);
        const std::string before = readfile(dir + "/s.sty");
        ProgramRun run = runprogram("inwove", {"-i", "d_", "s.sty", "2"}, dir);
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.out, "s.sty: write protected: nothing was changed\n");
        EXPECT_EQ(readfile(dir + "/s.sty"), before);
    }
}

TEST_F(NothingLost, AnUnknownKeyboardIsRefusedBeforeAnyFileIsTouched) {
    // The second name differs from the existing gm only in case: the lookup is for krgGM.p, and
    // the message must repeat the name as it was typed.
    for (const char* keyboard : {"nosuch", "GM"}) {
        for (const char* program : {"outwove", "inwove"}) {
            SCOPED_TRACE(std::string(program) + " -midi " + keyboard);
            const std::string dir = scratchdir("keyboard");
            writesmallset(dir, 0);
            const Snapshot before = snapshot(dir);
            const std::vector<std::string> args =
                std::string(program) == "outwove" ? std::vector<std::string>{"-m", keyboard, "-o", "d_", "small.sty"}
                                                  : std::vector<std::string>{"-m", keyboard, "-i", "d_", "small.sty"};
            ProgramRun run = runprogram(program, args, dir);
            EXPECT_NE(run.status, 0);
            EXPECT_NE(run.err.find(std::string("krg") + keyboard + ".p not found"), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("keyboards there: gm i1 i2 i3 i30"), std::string::npos) << run.err;
            EXPECT_EQ(snapshot(dir), before);
        }
    }
}

// The first two cases are too large by their size on disk, the other two by the events they hold.
// All must give the same message, and none may be reported as unreadable MIDI.
TEST_F(NothingLost, AVariantFileTooLargeForAStyleIsRefusedWithItsOwnMessage) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
    };
    const Case cases[] = {
        {"17 MiB on disk", [](const std::string& p) { fs::resize_file(p, 17u * 1024 * 1024); }},
        {"a sparse 1 GiB file", [](const std::string& p) { fs::resize_file(p, 1024ull * 1024 * 1024); }},
        {"a note that never stops holding back 70000 events",
         [](const std::string& p) {
             // The note is started and never ended, so its length stays open while the program
             // changes follow, eight to a tick: the last, i = 69999, falls on tick 1 + 8749 =
             // 8750.
             VariantMidi v;
             v.noteon(0, 10, 36);
             for (uint32_t i = 0; i < 70000; ++i) v.program(1 + i / 8, 1, static_cast<int>(i % 128));
             ASSERT_TRUE(v.write(p));
         }},
        {"more notes than any style holds",
         [](const std::string& p) {
             VariantMidi v;
             // A note every second tick, the last starting at tick 39998, on keys 36 to 75.
             for (uint32_t i = 0; i < 20000; ++i) v.note(i * 2, 1, 10, 36 + static_cast<int>(i % 40));
             ASSERT_TRUE(v.write(p));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = scratchdir("large");
        writesmallset(dir, 0);
        // resize_file needs an existing file, and growing a copy of a good variant keeps its valid
        // beginning, so only the size is wrong. The two cases that write their own MIDI replace
        // this copy.
        writefile(dir + "/d_i11.mid", readfile(dir + "/d_v11.mid"));
        c.make(dir + "/d_i11.mid");
        const std::string style = readfile(dir + "/small.sty");
        ProgramRun run = runprogram("inwove", {"-i", "d_", "small.sty", "1"}, dir);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.out.find("variant file d_i11.mid too large"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("not a readable MIDI file"), std::string::npos) << run.out;
        EXPECT_EQ(readfile(dir + "/small.sty"), style);
    }
}

TEST_F(NothingLost, ManyTimeSignaturesPackAsAnyFileDoes) {
    // Each event's measure is looked up among the signatures: 100000 of them (all at the start, so the
    // variant stays four measures long) must not make packing slow.
    const std::string dir = scratchdir("signatures");
    VariantMidi v;
    // The signatures are all 4/4 at tick 0, so they lengthen the table without moving a bar line.
    // The notes below end near tick 399 * 7 = 2793, and a linear search for each of the 400 would
    // take some 40 million steps.
    for (uint32_t i = 0; i < 100000; ++i) v.timesignature(0, 4, 4);
    for (uint32_t n = 0; n < 400; ++n) v.note(n * 7, 5, 10, 36);
    ASSERT_TRUE(v.write(dir + "/t_v11.mid"));
    ProgramRun run = runprogram("inwove", {"-i", "t_", "s.sty"}, dir);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
}

TEST_F(NothingLost, AFileSizeLimitIsAnErrorThatLeavesNoTemporary) {
    const std::string dir = scratchdir("ulimit");
    ProgramRun out = runprogram("outwove", {"-o", "p", demo}, dir, ProgramLimits{2000});
    // Writing past a file size limit raises SIGXFSZ, which ends a process by default. Signal 0
    // together with a failure status means the write came back as an ordinary error that the
    // program could report.
    EXPECT_EQ(out.signal, 0) << "the limit must not kill the program";
    EXPECT_NE(out.status, 0);
    EXPECT_NE(out.out.find("write midi file error"), std::string::npos) << out.out;
    EXPECT_EQ(temporaries(dir), 0);

    writesmallset(dir);
    writefile(dir + "/s.sty", readfile(demo));
    ProgramRun in = runprogram("inwove", {"-i", "d_", "s.sty", "2"}, dir, ProgramLimits{4000});
    EXPECT_EQ(in.signal, 0);
    EXPECT_NE(in.status, 0);
    // Packing meets the limit while the old style file exists, so beyond cleaning up its
    // temporaries the run must leave that file's bytes alone.
    EXPECT_EQ(readfile(dir + "/s.sty"), readfile(demo));
    EXPECT_EQ(temporaries(dir), 0);
}

TEST_F(NothingLost, StrayTemporariesOfKilledRunsStopNothing) {
    const std::string dir = scratchdir("strays");
    writesmallset(dir);
    writefile(dir + "/s.sty", readfile(demo));
    std::vector<std::string> strays = {"s.sty.tmp", "worktemp.sty.tmp"};
    // With the two names above this makes 151 strays, s.sty.tmp1 to s.sty.tmp149 among them. The
    // run must neither give up on finding so many names taken nor reuse or delete one, since each
    // may belong to someone else.
    for (int i = 1; i < 150; ++i) strays.push_back("s.sty.tmp" + std::to_string(i));
    for (const std::string& name : strays) writefile(dir + "/" + name, "left by a killed run");
    ProgramRun run = runprogram("inwove", {"-i", "d_", "s.sty", "1"}, dir);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    for (const std::string& name : strays) EXPECT_EQ(readfile(dir + "/" + name), "left by a killed run");
}

TEST_F(NothingLost, DataAreOnTheDiskBeforeTheRename) {
    const std::string dir = scratchdir("durable");
    writesmallset(dir);
    writefile(dir + "/s.sty", readfile(demo));
    SlotJobOptions options;
    // Full paths are needed because packslot is called in this process, without the working folder
    // that runprogram is given.
    options.prefix = dir + "/d_";
    options.workfile = dir + "/worktemp.sty";
    // The file is synced and its folder after the rename: every replacement does both.
    FileOps::failat(1000000, FileOps::syncop);
    SlotJobResult result;
    ASSERT_TRUE(packslot(dir + "/s.sty", 1, options, result));
    const int64_t syncs = FileOps::operations();
    FileOps::disarm();
    // The work copy is the run's own scratch: losing it in a crash loses nothing, so it is not synced.
    EXPECT_GE(syncs, 2 * 2) << "backup and style file, each with its folder";
    // A sync that fails before the rename leaves the style file as it was.
    const std::string before = readfile(dir + "/s.sty");
    // Each replacement syncs its file, renames it, then syncs the folder, so odd numbers are the
    // syncs before a rename. With four syncs the loop fails number 1, for the backup, and number
    // 3, for the style file.
    for (int64_t n = 1; n <= syncs; n += 2) {
        FileOps::failat(n, FileOps::syncop);
        SlotJobResult failed;
        const bool ok = packslot(dir + "/s.sty", 2, options, failed);
        FileOps::disarm();
        if (!ok) {
            EXPECT_EQ(readfile(dir + "/s.sty"), before) << "sync " << n;
        }
    }
}

// Each warning has its own cause in the two files written here, and all of them go to the error
// output while the run still succeeds.
TEST_F(NothingLost, WhatPackingLeavesOutIsSaid) {
    const std::string dir = scratchdir("warnings");
    VariantMidi a;
    // One note on channel 10 and three on channel 1: the expected count of 3 shows that the
    // channel 10 note is not among those left out. 500000 microseconds per quarter note is
    // 60000000 / 500000 = 120 beats a minute.
    a.tempo(0, 500000).note(0, 96, 10, 36).note(0, 96, 1, 60).note(96, 96, 1, 62).note(192, 96, 1, 64);
    ASSERT_TRUE(a.write(dir + "/w_v11.mid"));
    VariantMidi b;
    // 600000 microseconds per quarter note gives 100 beats a minute, the tempo the style is
    // expected to keep.
    b.tempo(0, 600000).note(0, 96, 10, 38);
    ASSERT_TRUE(b.write(dir + "/w_f22.mid"));
    ProgramRun run = runprogram("inwove", {"-i", "w_", "s.sty"}, dir);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.err.find("warning: 3 notes on channel 1 of w_v11.mid are left out\n"), std::string::npos) << run.err;
    // Two of the 36 variants exist, which leaves 34 missing, and w_v12.mid is the first name in
    // the list.
    EXPECT_NE(run.err.find("warning: 34 variant files are missing, their variants stay empty: w_v12.mid"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("warning: the variant files give different tempos (120 in w_v11.mid, 100 in w_f22.mid); "
                           "the style keeps 100\n"),
              std::string::npos)
        << run.err;
}

}  // namespace
