// The desktop program's "Zurücknehmen" (the backup restored) and the renaming of a slot: both under
// the lock, both refusing what is no regular style file, neither losing the user's file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/FileLock.h"
#include "base/FileOps.h"
#include "keyboard/ResourcePath.h"
#include "style/ClearSlot.h"
#include "style/RenameSlot.h"
#include "style/RestoreBackup.h"
#include "style/StyleReader.h"
#include "support/ProgramRun.h"
#include "support/SlotBytes.h"

namespace fs = std::filesystem;

namespace {

// Returns the name, or "unreadable" if the slot cannot be opened. The result of read() is not
// checked, since it is false for an empty slot whose name is still valid.
std::string slotname(const std::string& path, int slot) {
    StyleReader reader;
    if (!reader.open(path, slot, 0, 0)) return "unreadable";
    reader.read();
    return reader.stylename();
}

// Each test works on a fresh copy of the demo style, pop.sty, in its own directory, so none of
// them changes the resource itself.
class UndoRename : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratchdir("undorename");
        setresourcepath(resource("outwove"));
        options_.workfile = path("worktemp.sty");
        // Kept short because ABusyOrUnusualFileIsLeftAlone lets two jobs in a row run into a lock
        // that is not released.
        options_.locktimeout = 0.3;
        style_ = path("pop.sty");
        writefile(style_, readfile(resource("demo.sty")));
    }
    void TearDown() override {
        // The armed failure and the resource path are shared by the whole process; left in place,
        // they would carry over into the next test.
        FileOps::disarm();
        setresourcepath("");
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // The demo style with slot 0 emptied, and its backup beside it.
    std::string cleared() {
        SlotJobResult result;
        // ASSERT_TRUE cannot be used here: it returns without a value, which a function returning
        // a string does not allow.
        EXPECT_TRUE(clearslot(style_, 0, options_, result));
        return readfile(style_);
    }

    fs::path dir_;
    SlotJobOptions options_;
    std::string style_;
};

TEST_F(UndoRename, TheBackupComesBackOnce) {
    const std::string demo = readfile(style_);
    cleared();
    ASSERT_NE(readfile(style_), demo);
    SlotJobResult result;
    ASSERT_TRUE(restorebackup(style_, options_, result));
    EXPECT_EQ(readfile(style_), demo);
    EXPECT_FALSE(fs::exists(path("pop.bak"))) << "one restore per change";
    // The first restore used up the backup, so the second finds none and fails at the open step,
    // leaving the restored file as it is.
    EXPECT_FALSE(restorebackup(style_, options_, result));
    EXPECT_EQ(result.failedstep, SlotStep::open);
    EXPECT_TRUE(result.messages.contains("no backup of " + style_ + ": nothing was changed"));
    EXPECT_EQ(readfile(style_), demo);
}

TEST_F(UndoRename, ABackupThatIsNoStyleFileIsNotRestored) {
    const std::string now = cleared();
    writefile(path("pop.bak"), "my notes, saved under an unlucky name");
    SlotJobResult result;
    EXPECT_FALSE(restorebackup(style_, options_, result));
    EXPECT_EQ(result.failedstep, SlotStep::open);
    EXPECT_EQ(readfile(style_), now);
    // The file with the backup's name belongs to the user here, so it must be neither copied over
    // the style nor deleted.
    EXPECT_EQ(readfile(path("pop.bak")), "my notes, saved under an unlucky name");
}

TEST_F(UndoRename, ABusyOrUnusualFileIsLeftAlone) {
    const std::string now = cleared();
    const std::string backup = readfile(path("pop.bak"));
    {
        // The lock is held by a second object for the span of this block, and both jobs have to
        // give up at the lock before they change the style or the backup.
        FileLock other(style_);
        ASSERT_TRUE(other.acquire(FileLock::Mode::exclusive, 1));
        SlotJobResult result;
        EXPECT_FALSE(restorebackup(style_, options_, result));
        EXPECT_EQ(result.failedstep, SlotStep::locked);
        EXPECT_FALSE(renameslot(style_, 0, "Other", options_, result));
        EXPECT_EQ(result.failedstep, SlotStep::locked);
    }
    EXPECT_EQ(readfile(style_), now);
    EXPECT_EQ(readfile(path("pop.bak")), backup);

    const std::string fifo = path("pipe.sty");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The backup is a pipe too, so the refusal cannot be put down to a missing backup. Opening a
    // pipe for reading waits for a writer, so the file type must be checked before anything is
    // opened, or the test would hang.
    ASSERT_EQ(mkfifo(path("pipe.bak").c_str(), 0600), 0);
    SlotJobResult result;
    EXPECT_FALSE(restorebackup(fifo, options_, result));
    EXPECT_EQ(result.failedstep, SlotStep::notregular);
    EXPECT_FALSE(renameslot(fifo, 0, "Other", options_, result));
    EXPECT_EQ(result.failedstep, SlotStep::notregular);
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
}

// Every file operation of a restore is made to fail in turn: the style file holds either what it
// held or the backup's bytes, and the backup goes only once it was copied.
TEST_F(UndoRename, AFailingRestoreLosesNothing) {
    const std::string demo = readfile(style_);
    const std::string now = cleared();
    // The loop has no fixed end: n grows until it exceeds the number of file operations in a
    // restore, so the last round runs without a failure.
    for (int64_t n = 1;; ++n) {
        // Both files are written anew in each round, because a successful restore changes the
        // style and removes the backup.
        writefile(style_, now);
        writefile(path("pop.bak"), demo);
        SlotJobResult result;
        FileOps::failat(n, FileOps::allops);
        const bool ok = restorebackup(style_, options_, result);
        // Whether the failure was reached has to be asked before disarm(), and it is disarmed
        // before the checks so that it cannot hit a later operation.
        const bool fired = FileOps::fired();
        FileOps::disarm();
        SCOPED_TRACE("operation " + std::to_string(n));
        // A restore may succeed although an operation failed; then only the style's bytes are
        // checked, not whether the backup is gone.
        if (ok) {
            EXPECT_EQ(readfile(style_), demo);
        } else {
            EXPECT_EQ(readfile(style_), now);
            EXPECT_EQ(readfile(path("pop.bak")), demo);
            EXPECT_GT(result.messages.count(), 0);
        }
        if (!fired) break;
    }
}

TEST_F(UndoRename, ANameIsWrittenInPlace) {
    const std::string before = readfile(style_);
    SlotJobResult result;
    ASSERT_TRUE(renameslot(style_, 0, "Ballad", options_, result));
    EXPECT_EQ(slotname(style_, 0), "Ballad    ") << "padded to ten bytes";
    EXPECT_EQ(slotname(style_, 1), "UserStyle2");
    const std::string after = readfile(style_);
    // The sizes must match before the loop, which uses one index for both strings.
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
    // Ten bytes in the name directory and ten in the slot's header. It is an upper limit because a
    // letter of the new name may equal the old one at the same place.
    EXPECT_LE(changed, 20) << "the name directory and the header, nothing else";
    EXPECT_FALSE(fs::exists(path("pop.bak"))) << "renaming makes no backup";

    writefile(path("notes.sty"), "not a style at all");
    EXPECT_FALSE(renameslot(path("notes.sty"), 0, "Ballad", options_, result));
    EXPECT_EQ(result.failedstep, SlotStep::open);
    EXPECT_EQ(readfile(path("notes.sty")), "not a style at all");
    EXPECT_FALSE(renameslot(path("missing.sty"), 0, "Ballad", options_, result));
    // Renaming a slot in a missing file must not create that file.
    EXPECT_FALSE(fs::exists(path("missing.sty")));
}

}  // namespace
