// Every whole-file writer goes through one replacement: a link keeps pointing where it did, the file
// keeps its mode, a failure leaves the old bytes and no temporary behind. Both of the project's kinds
// of writer are held to it: the replacement used directly (style files, copies) and a MIDI file
// written by path through the buffered file.
#include "base/ReplacementFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "base/FileOps.h"
#include "midi/MidiWriter.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// Writes `bytes` to `path` the way one of the writers does; true when it was put in place.
using Writer = std::function<bool(const std::string& path, const std::string& bytes)>;

bool byreplacement(const std::string& path, const std::string& bytes) {
    ReplacementFile out(path);
    if (out.file() == nullptr) return false;
    if (FileOps::write(bytes.data(), bytes.size(), out.file()) != bytes.size()) return false;
    bool closeerror = false;
    return out.commit(closeerror);
}

// A MIDI file has bytes of its own; the writer's bytes are what it leaves, the argument is ignored.
bool bymidiwriter(const std::string& path, const std::string&) {
    MidiWriter writer(path.c_str());
    return writer.writeheader(1, 1, 192) && writer.newtrack() && writer.noteon(0, 60, 100) && writer.addtime(192) &&
           writer.noteoff(0, 60, 0) && writer.endtrack() && writer.finish();
}

struct Case {
    const char* name;
    Writer write;
};

const Case writers[] = {{"replacement", byreplacement}, {"midiwriter", bymidiwriter}};

int modeof(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

size_t entries(const std::string& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++n;
    return n;
}

TEST(ReplacementFile, ALinkKeepsPointingAndTheTargetKeepsItsMode) {
    for (const Case& c : writers) {
        SCOPED_TRACE(c.name);
        const std::string dir = scratchdir(std::string("link_") + c.name);
        fs::create_directory(dir + "/real");
        ASSERT_TRUE(writefile(dir + "/real/file", "old"));
        fs::permissions(dir + "/real/file", static_cast<fs::perms>(0640));
        fs::create_symlink("real/file", dir + "/link");

        ASSERT_TRUE(c.write(dir + "/link", "new"));
        EXPECT_TRUE(fs::is_symlink(dir + "/link"));
        EXPECT_EQ(fs::read_symlink(dir + "/link"), fs::path("real/file"));
        EXPECT_NE(readfile(dir + "/real/file"), "old");
        EXPECT_EQ(readfile(dir + "/link"), readfile(dir + "/real/file"));
        EXPECT_EQ(modeof(dir + "/real/file"), 0640);
        EXPECT_EQ(entries(dir), 2u) << "no temporary left beside the link";
        EXPECT_EQ(entries(dir + "/real"), 1u) << "no temporary left beside the target";
    }
}

TEST(ReplacementFile, ALongNameStillGetsATemporary) {
    // A name of the largest legal length leaves no room for a suffix; the temporary's name is cut.
    for (const Case& c : writers) {
        SCOPED_TRACE(c.name);
        const std::string dir = scratchdir(std::string("long_") + c.name);
        const std::string path = dir + "/" + std::string(251, 'n') + ".mid";
        ASSERT_TRUE(c.write(path, "bytes"));
        EXPECT_TRUE(fs::is_regular_file(path));
        EXPECT_EQ(entries(dir), 1u);
    }
}

TEST(ReplacementFile, AFailedWriteLeavesTheOldBytesAndNoTemporary) {
    for (const Case& c : writers) {
        SCOPED_TRACE(c.name);
        const std::string dir = scratchdir(std::string("fail_") + c.name);
        ASSERT_TRUE(writefile(dir + "/file", "old"));
        FileOps::failat(1, FileOps::writeop | FileOps::flushop, true);
        EXPECT_FALSE(c.write(dir + "/file", "new"));
        FileOps::disarm();
        EXPECT_EQ(readfile(dir + "/file"), "old");
        EXPECT_EQ(entries(dir), 1u);
    }
}

TEST(ReplacementFile, AbandonedOrDestroyedUncommittedChangesNothing) {
    const std::string dir = scratchdir("abandon");
    ASSERT_TRUE(writefile(dir + "/file", "old"));
    {
        ReplacementFile out(dir + "/file");
        ASSERT_NE(out.file(), nullptr);
        EXPECT_TRUE(fs::exists(out.temporary()));
        EXPECT_EQ(fs::path(out.temporary()).parent_path(), fs::path(dir));
        std::fputs("new", out.file());
    }
    EXPECT_EQ(readfile(dir + "/file"), "old");
    EXPECT_EQ(entries(dir), 1u);
}

// Several files written out first and renamed only afterwards: finishing puts nothing in place, a
// finished file that is destroyed uncommitted leaves no temporary, and commit() after finish() renames.
TEST(ReplacementFile, FinishedFilesAreRenamedOnlyByCommit) {
    const std::string dir = scratchdir("finish");
    ASSERT_TRUE(writefile(dir + "/a", "old a"));
    ASSERT_TRUE(writefile(dir + "/b", "old b"));
    {
        ReplacementFile a(dir + "/a");
        ReplacementFile b(dir + "/b");
        ASSERT_NE(a.file(), nullptr);
        ASSERT_NE(b.file(), nullptr);
        std::fputs("new a", a.file());
        std::fputs("new b", b.file());
        EXPECT_TRUE(a.finish());
        EXPECT_TRUE(b.finish());
        EXPECT_TRUE(a.finish()) << "asked again, the same answer";
        EXPECT_EQ(a.file(), nullptr);
        EXPECT_EQ(readfile(dir + "/a"), "old a");
        EXPECT_EQ(readfile(a.temporary()), "new a");
        bool closeerror = true;
        EXPECT_TRUE(a.commit(closeerror));
        EXPECT_FALSE(closeerror);
        // b is destroyed finished but uncommitted.
    }
    EXPECT_EQ(readfile(dir + "/a"), "new a");
    EXPECT_EQ(readfile(dir + "/b"), "old b");
    EXPECT_EQ(entries(dir), 2u);
}

TEST(ReplacementFile, AFailedFinishMakesTheCommitFailAsAWriteError) {
    for (unsigned kind : {FileOps::flushop, FileOps::closeop}) {
        const std::string dir = scratchdir("finishfails" + std::to_string(kind));
        ASSERT_TRUE(writefile(dir + "/file", "old"));
        {
            ReplacementFile out(dir + "/file");
            ASSERT_NE(out.file(), nullptr);
            std::fputs("new", out.file());
            FileOps::failat(1, kind);
            EXPECT_FALSE(out.finish());
            FileOps::disarm();
            EXPECT_FALSE(out.finish());
            bool closeerror = false;
            EXPECT_FALSE(out.commit(closeerror));
            EXPECT_TRUE(closeerror);
        }
        EXPECT_EQ(readfile(dir + "/file"), "old");
        EXPECT_EQ(entries(dir), 1u);
    }
}

// With a backup asked for, a target that already holds the new bytes is left alone; the temporary
// file then replaces nothing, so it is removed without a sync, and a failing sync cannot fail it. A
// target of other bytes is backed up and replaced only after the new bytes were synced, and a failing
// sync leaves it as it was.
TEST(ReplacementFile, OnlyAFileThatReplacesSomethingIsSynced) {
    struct Row {
        const char* name;
        const char* old;
        bool failsync;
        bool ok;
        bool unchanged;
        int64_t syncs;
        const char* after;
        const char* backup;  // null: no backup file
    };
    const Row rows[] = {
        {"same", "new", false, true, true, 0, "new", nullptr},
        {"samefailingsync", "new", true, true, true, 0, "new", nullptr},
        {"other", "old", false, true, false, 2, "new", "old"},  // the file and then its folder
        {"otherfailingsync", "old", true, false, false, 1, "old", nullptr},
        {"longer", "newer", false, true, false, 2, "new", "newer"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string dir = scratchdir(std::string("syncs") + row.name);
        ASSERT_TRUE(writefile(dir + "/file", row.old));
        bool ok = false;
        bool unchanged = false;
        int64_t syncs = 0;
        {
            ReplacementFile out(dir + "/file");
            ASSERT_NE(out.file(), nullptr);
            out.keepbackup(dir + "/file.bak");
            std::fputs("new", out.file());
            FileOps::failat(row.failsync ? 1 : 1000000, FileOps::syncop);
            bool closeerror = false;
            ok = out.commit(closeerror);
            syncs = FileOps::operations();
            FileOps::disarm();
            unchanged = out.unchanged();
            EXPECT_EQ(closeerror, row.failsync && !row.ok);
        }
        EXPECT_EQ(ok, row.ok);
        EXPECT_EQ(unchanged, row.unchanged);
        EXPECT_EQ(syncs, row.syncs);
        EXPECT_EQ(readfile(dir + "/file"), row.after);
        if (row.backup != nullptr)
            EXPECT_EQ(readfile(dir + "/file.bak"), row.backup);
        else
            EXPECT_FALSE(fs::exists(dir + "/file.bak"));
        EXPECT_EQ(entries(dir), row.backup != nullptr ? 2u : 1u) << "no temporary file is left";
    }
}

// A MIDI file held in memory that its target already holds is not written at all: no write, no sync,
// the target and no backup left as they were. One that differs in a byte or in length is written,
// synced and put in place, the earlier file kept as backup.
TEST(ReplacementFile, AMidiFileItsTargetHoldsIsNotWrittenAgain) {
    struct Row {
        const char* name;
        int note;     // of the second file; the first has 60
        bool longer;  // the second has one more event
        bool unchanged;
    };
    const Row rows[] = {{"same", 60, false, true}, {"onebyte", 61, false, false}, {"longer", 60, true, false}};
    auto writemidi = [](const std::string& path, int note, bool longer, bool& unchanged, bool& backedup) {
        MidiWriter writer(path.c_str());
        writer.keepbackup(path + ".bak");
        writer.writeheader(1, 1, 192);
        writer.newtrack();
        writer.noteon(0, note, 100);
        writer.addtime(192);
        writer.noteoff(0, note, 0);
        if (longer) writer.noteon(0, note, 1);
        const bool ok = writer.finish();
        unchanged = writer.unchanged();
        backedup = writer.backedup();
        return ok;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string dir = scratchdir(std::string("heldmidi") + row.name);
        const std::string path = dir + "/v.mid";
        bool unchanged = false;
        bool backedup = false;
        ASSERT_TRUE(writemidi(path, 60, false, unchanged, backedup));
        const std::string first = readfile(path);
        FileOps::failat(1000000, FileOps::writeop | FileOps::syncop);
        ASSERT_TRUE(writemidi(path, row.note, row.longer, unchanged, backedup));
        const int64_t operations = FileOps::operations();
        FileOps::disarm();
        EXPECT_EQ(unchanged, row.unchanged);
        EXPECT_EQ(backedup, !row.unchanged);
        if (row.unchanged) {
            EXPECT_EQ(operations, 0) << "neither written nor synced";
            EXPECT_EQ(readfile(path), first);
            EXPECT_EQ(entries(dir), 1u);
        } else {
            EXPECT_EQ(operations, 3) << "one write, the sync of the file and of its folder";
            EXPECT_NE(readfile(path), first);
            EXPECT_EQ(readfile(path + ".bak"), first);
            EXPECT_EQ(entries(dir), 2u);
        }
    }
}

}  // namespace
