// "New style" and "Save as" as jobs: a style file made from the initialisation style and a style file
// copied under another name, both under the lock, both refusing what is no regular file, neither
// losing the file that was there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "base/FileLock.h"
#include "base/FileOps.h"
#include "keyboard/ResourcePath.h"
#include "style/CopyStyleFile.h"
#include "style/NewStyleFile.h"
#include "style/StyleReader.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// Every slot of the file opens as a style.
bool validstylefile(const std::string& path) {
    // Each slot is opened on its own, because opening one checks nothing the test could rely on
    // for the others. Nothing is read beyond the open, so empty slots pass too.
    for (int slot = 0; slot < styleslots; ++slot) {
        StyleReader reader;
        if (!reader.open(path, slot, 0, 0)) return false;
    }
    return true;
}

class StyleFileJobs : public ::testing::Test {
protected:
    // The short lock timeout keeps the busy-file test quick: a job that cannot get its lock gives
    // up after 0.3 instead of the default wait.
    void SetUp() override {
        dir_ = scratchdir("stylefilejobs");
        setresourcepath(resource("outwove"));
        options_.locktimeout = 0.3;
        demo_ = readfile(resource("demo.sty"));
        style_ = path("pop.sty");
    }
    // The armed failure and the resource path outlive the fixture object. Clearing them here
    // covers a test that an ASSERT ends early, so the next test does not inherit either.
    void TearDown() override {
        FileOps::disarm();
        setresourcepath("");
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
    SlotJobOptions options_;
    std::string demo_;
    std::string style_;
};

TEST_F(StyleFileJobs, ANewStyleFileKeepsTheFileThatWasThereAsItsBackup) {
    SlotJobResult result;
    ASSERT_TRUE(newstylefile(style_, options_, result));
    EXPECT_TRUE(result.created);
    EXPECT_TRUE(validstylefile(style_));
    EXPECT_FALSE(fs::exists(path("pop.bak"))) << "nothing was there to keep";
    const std::string fresh = readfile(style_);

    writefile(style_, demo_);
    ASSERT_TRUE(newstylefile(style_, options_, result));
    // Two runs from the same initialisation style must give identical bytes, so the first result
    // serves as the expected value for the second.
    EXPECT_EQ(readfile(style_), fresh);
    EXPECT_EQ(readfile(path("pop.bak")), demo_);

    // An empty file is no loss: it needs no backup, and an earlier backup stays.
    writefile(style_, "");
    ASSERT_TRUE(newstylefile(style_, options_, result));
    EXPECT_EQ(readfile(path("pop.bak")), demo_);
}

TEST_F(StyleFileJobs, AnUnusableInitialisationStyleChangesNothing) {
    writefile(style_, demo_);
    writefile(path("init.sty"), "no style");
    // One file exists but holds eight bytes of text, the other does not exist. Both must stop the
    // job at the create step, before the style file is touched.
    for (const std::string& init : {path("init.sty"), path("missing.sty")}) {
        SCOPED_TRACE(init);
        options_.initstyle = init;
        SlotJobResult result;
        EXPECT_FALSE(newstylefile(style_, options_, result));
        EXPECT_EQ(result.failedstep, SlotStep::create);
        EXPECT_GT(result.messages.count(), 0);
        EXPECT_EQ(readfile(style_), demo_);
    }
}

TEST_F(StyleFileJobs, ABusyOrUnusualFileIsLeftAlone) {
    writefile(style_, demo_);
    writefile(path("copy.sty"), "mine");
    {
        // The jobs take their own locks in this same process, so this only works because two
        // FileLock objects on one path exclude each other.
        FileLock other(style_);
        ASSERT_TRUE(other.acquire(FileLock::Mode::exclusive, 1));
        SlotJobResult result;
        EXPECT_FALSE(newstylefile(style_, options_, result));
        EXPECT_EQ(result.failedstep, SlotStep::locked);
        FileLock target(path("copy.sty"));
        ASSERT_TRUE(target.acquire(FileLock::Mode::exclusive, 1));
        EXPECT_FALSE(copystylefile(style_, path("copy.sty"), options_, result));
        EXPECT_EQ(result.failedstep, SlotStep::locked);
        // The user's Cancel ends the wait at once.
        options_.cancelled = [] { return true; };
        // With a wait of 60 the result can only be reached quickly through the callback. If the
        // job ignored it, the step would be locked rather than cancelled.
        options_.locktimeout = 60;
        EXPECT_FALSE(newstylefile(style_, options_, result));
        EXPECT_EQ(result.failedstep, SlotStep::cancelled);
        EXPECT_FALSE(copystylefile(style_, path("copy.sty"), options_, result));
        EXPECT_EQ(result.failedstep, SlotStep::cancelled);
    }
    EXPECT_EQ(readfile(style_), demo_);
    EXPECT_EQ(readfile(path("copy.sty")), "mine");
    EXPECT_FALSE(fs::exists(path("pop.bak")));
    EXPECT_FALSE(fs::exists(path("copy.bak")));

    const std::string fifo = path("pipe.sty");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(path("pipe.bak").c_str(), 0600), 0);
    // Fresh options drop the cancel callback. Left in place, it could end the cases below as
    // cancelled before the file type is looked at.
    options_ = SlotJobOptions{};
    struct Case {
        const char* what;
        std::string source, target;
        SlotStep step;
    };
    // The last case asks for pipe.mid, which does not exist. Its backup name replaces the
    // extension and becomes pipe.bak, the FIFO made above, so the job must check the backup name
    // as well as the target.
    const Case cases[] = {
        {"a FIFO is no source", fifo, path("copy.sty"), SlotStep::notregular},
        {"a missing source", path("missing.sty"), path("copy.sty"), SlotStep::open},
        {"a FIFO is no target", style_, fifo, SlotStep::notregular},
        {"nor a FIFO at the backup name", style_, path("pipe.mid"), SlotStep::notregular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SlotJobResult result;
        EXPECT_FALSE(copystylefile(c.source, c.target, options_, result));
        EXPECT_EQ(result.failedstep, c.step);
        EXPECT_GT(result.messages.count(), 0);
    }
    SlotJobResult result;
    EXPECT_FALSE(newstylefile(fifo, options_, result));
    EXPECT_EQ(result.failedstep, SlotStep::notregular);
    // A job that writes a new file and renames it over the target would succeed on a FIFO and
    // leave a regular file. The type is therefore checked, not just the failed result.
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    EXPECT_EQ(fs::status(path("pipe.bak")).type(), fs::file_type::fifo);
    EXPECT_EQ(readfile(path("copy.sty")), "mine");
    EXPECT_FALSE(fs::exists(path("pipe.mid")));
}

TEST_F(StyleFileJobs, ACopyLandsAtTheTargetAndItsBackupName) {
    writefile(style_, demo_);
    writefile(path("copy.sty"), "what was there");
    SlotJobResult result;
    ASSERT_TRUE(copystylefile(style_, path("copy.sty"), options_, result));
    EXPECT_EQ(readfile(path("copy.sty")), demo_);
    // The backup name receives the copied bytes, not "what was there". This differs from
    // newstylefile, where the backup holds the previous content.
    EXPECT_EQ(readfile(path("copy.bak")), demo_);
    EXPECT_EQ(readfile(style_), demo_);
}

// Every file operation of both jobs is made to fail in turn: the target holds what it held or the
// complete new bytes, and a file that held bytes survives a new style file at least as its backup.
TEST_F(StyleFileJobs, AFailingJobLosesNothing) {
    const std::string target = path("copy.sty");
    // The loop has no fixed end. Pass n makes the nth file operation fail, and the first pass in
    // which nothing fired shows that n has gone past the last operation, so every one has had its
    // turn.
    for (int64_t n = 1;; ++n) {
        writefile(style_, demo_);
        writefile(target, "what was there");
        // Each pass starts from the same three file states; a backup left by the previous pass
        // would change which operations run.
        fs::remove(path("copy.bak"));
        SlotJobResult result;
        FileOps::failat(n, FileOps::allops);
        const bool ok = copystylefile(style_, target, options_, result);
        const bool fired = FileOps::fired();
        FileOps::disarm();
        SCOPED_TRACE("copy, operation " + std::to_string(n));
        // The check follows ok and not fired, since a job may survive a failed operation and still
        // succeed. Either way the target holds one complete content, never a mixture.
        EXPECT_EQ(readfile(target), ok ? demo_ : "what was there");
        EXPECT_EQ(readfile(style_), demo_);
        if (!ok) {
            EXPECT_GT(result.messages.count(), 0);
        }
        if (!fired) break;
    }
    for (int64_t n = 1;; ++n) {
        writefile(style_, demo_);
        fs::remove(path("pop.bak"));
        SlotJobResult result;
        FileOps::failat(n, FileOps::allops);
        const bool ok = newstylefile(style_, options_, result);
        const bool fired = FileOps::fired();
        FileOps::disarm();
        SCOPED_TRACE("new style, operation " + std::to_string(n));
        if (ok) {
            EXPECT_TRUE(validstylefile(style_));
            // Success promises the backup too: a job whose backup could not be written must not
            // report ok, or the demo bytes would be gone.
            EXPECT_EQ(readfile(path("pop.bak")), demo_);
        } else {
            EXPECT_EQ(readfile(style_), demo_);
            EXPECT_GT(result.messages.count(), 0);
        }
        if (!fired) break;
    }
}

}  // namespace
