// The lock of a set of variant files and the journal of a change of several of them, at the moments a
// random kill rarely hits: a run stopped between two renames, or with its journal torn, and a run that
// finds the set held by another.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "base/ChangeSet.h"
#include "base/FileOps.h"
#include "base/ReplacementFile.h"
#include "base/VariantSetLock.h"
#include "support/InProcess.h"
#include "support/TextChecks.h"
#include "tools/ApplyToVariants.h"
#include "tools/SuitabilityCheck.h"

namespace {

// Ends the process at a chosen step of the change, as a kill would.
class StoppedChange : public ChangeSet {
public:
    StoppedChange(const std::string& prefix, int stopafter) : ChangeSet(prefix), stopafter_(stopafter) {}

protected:
    void journaled() override {
        if (stopafter_ < 0) _exit(0);
    }
    void placed(int index) override {
        if (index == stopafter_) _exit(0);
    }

private:
    int stopafter_;
};

class SetLock : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratchdir("set");
        prefix_ = dir_ + "/p_";
        for (const char* code : {"v11", "v12", "v13"}) writefile(prefix_ + code + ".mid", std::string("old ") + code);
    }

    // In a child process: a change of the three files (new bytes, with backups when asked), stopped
    // after the journal (-1) or after the file of that index was put in place.
    void killedchange(int stopafter, bool backups) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StoppedChange change(prefix_, stopafter);
            for (const char* code : {"v11", "v12", "v13"}) {
                const std::string target = prefix_ + code + ".mid";
                auto file = std::make_unique<ReplacementFile>(target);
                const std::string bytes = std::string("new ") + code;
                if (file->file() == nullptr || FileOps::write(bytes.data(), bytes.size(), file->file()) != bytes.size())
                    _exit(2);
                if (backups) file->keepbackup(prefix_ + code + ".bak");
                if (!file->finish()) _exit(2);
                change.replace(std::move(file));
            }
            change.commit(true);
            _exit(3);  // not stopped
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the change was not stopped where asked";
        ASSERT_TRUE(interruptedchange(prefix_));
    }

    // Takes the set's lock as the next job does, with what it said.
    std::string nextjob(FileLock::Mode mode) {
        VariantSetLock lock(prefix_);
        std::string said;
        EXPECT_TRUE(lock.acquire(mode, 5, [&](const MessageList::Message& m) { said += m.text + "\n"; }));
        return said;
    }

    std::string file(const char* code, const char* suffix = ".mid") { return readfile(prefix_ + code + suffix); }

    std::string dir_;
    std::string prefix_;
};

TEST_F(SetLock, TheNextJobFinishesAChangeStoppedBetweenItsRenames) {
    // Stopped after the first and after the second file, with and without backups, and taken by a
    // writer and by a reader.
    struct Case {
        int stopafter;
        bool backups;
        FileLock::Mode mode;
    };
    for (const Case& c : {Case{0, false, FileLock::Mode::exclusive}, Case{1, true, FileLock::Mode::shared},
                          Case{0, true, FileLock::Mode::exclusive}}) {
        SCOPED_TRACE("stopped after file " + std::to_string(c.stopafter) + (c.backups ? ", with backups" : ""));
        SetUp();
        killedchange(c.stopafter, c.backups);
        EXPECT_EQ(file("v13"), "old v13") << "the stop did not come between the renames";
        EXPECT_EQ(nextjob(c.mode), "finished an interrupted change of 3 files of " + prefix_ + "\n");
        for (const char* code : {"v11", "v12", "v13"}) {
            EXPECT_EQ(file(code), std::string("new ") + code);
            if (c.backups) {
                EXPECT_EQ(file(code, ".bak"), std::string("old ") + code);
            }
        }
        EXPECT_FALSE(interruptedchange(prefix_));
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            EXPECT_FALSE(istemporary(entry.path().filename().string())) << entry.path();
        // Finished once: the job after says nothing.
        EXPECT_EQ(nextjob(FileLock::Mode::exclusive), "");
    }
}

TEST_F(SetLock, ATornJournalIsDroppedWithItsFilesAndTheOldSetStays) {
    killedchange(-1, false);
    const std::string journal = journalname(prefix_);
    const auto size = std::filesystem::file_size(journal);
    // Cut inside its last entry, and cut just before its end mark.
    for (const std::uintmax_t keep : {size / 2, size - 4}) {
        SCOPED_TRACE("journal cut to " + std::to_string(keep) + " of " + std::to_string(size) + " bytes");
        SetUp();
        killedchange(-1, false);
        std::filesystem::resize_file(journal, keep);
        EXPECT_EQ(nextjob(FileLock::Mode::exclusive), "");
        for (const char* code : {"v11", "v12", "v13"}) EXPECT_EQ(file(code), std::string("old ") + code);
        EXPECT_FALSE(interruptedchange(prefix_));
        if (keep == size - 4) {
            for (const auto& entry : std::filesystem::directory_iterator(dir_))
                EXPECT_FALSE(istemporary(entry.path().filename().string())) << "not dropped: " << entry.path();
        }
    }
}

TEST_F(SetLock, ACheckWaitsForAWriterAndGivesUpChangingNothing) {
    const Snapshot before = snapshot(dir_);
    VariantSetLock writer(prefix_);
    ASSERT_TRUE(writer.acquire(FileLock::Mode::exclusive, 1, [](const MessageList::Message&) {}));
    SuitabilityCheck check;
    ApplyToVariants run(PreparationTarget{prefix_});
    run.setlocktimeout(0.3);
    EXPECT_FALSE(run.run(check, false));
    EXPECT_TRUE(run.messages().contains(prefix_ +
                                        ": another run keeps these variant files busy; gave up after 0.3 seconds, "
                                        "nothing was changed"));
    ASSERT_EQ(run.notices().count(), 1);
    EXPECT_EQ(std::string(run.notices().item(0)), "waiting for another run that works on " + prefix_);

    // Readers share the set: a check beside another reader does not wait.
    writer.release();
    VariantSetLock reader(prefix_);
    ASSERT_TRUE(reader.acquire(FileLock::Mode::shared, 1, [](const MessageList::Message&) {}));
    run.run(check, false);
    EXPECT_EQ(run.notices().count(), 0);
    EXPECT_FALSE(run.messages().contains(prefix_ +
                                         ": another run keeps these variant files busy; gave up after 0.3 seconds, "
                                         "nothing was changed"));
    reader.release();
    EXPECT_EQ(snapshot(dir_), before);
}

}  // namespace
