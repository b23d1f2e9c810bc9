// The fault switch of the file layer: exactly the chosen operation fails, in the way the C library
// reports a failure, and nothing else changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "base/FileOps.h"
#include "support/ProgramRun.h"

namespace {

// FileOps keeps its switch in static state that outlives a single test, so the fixture disarms it
// in TearDown, even when an ASSERT has left the test early.
class FileOpsSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        // The running test's own name goes into the folder name, so the tests of this fixture
        // don't share files.
        dir_ = scratchdir(std::string("fileops_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { FileOps::disarm(); }
    std::string dir_;
};

TEST_F(FileOpsSwitch, OnlyTheChosenOperationOfTheChosenKindsFails) {
    const std::string path = dir_ + "/a.bin";
    // The second write fails; opens, seeks and the other writes are not counted and go through.
    FileOps::failat(2, FileOps::writeop);
    std::FILE* f = FileOps::open(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FileOps::write("ab", 2, f), 2u);
    EXPECT_FALSE(FileOps::fired());
    EXPECT_EQ(FileOps::write("cd", 2, f), 0u);
    EXPECT_TRUE(FileOps::fired());
    EXPECT_TRUE(FileOps::error(f)) << "the failed write shows like a stream error";
    EXPECT_EQ(FileOps::firedpath(), path);
    EXPECT_EQ(FileOps::write("ef", 2, f), 2u) << "a single failure, not a persisting one";
    // The failed write is counted too, and counting goes on after it: "ab", "cd" and "ef" make
    // three.
    EXPECT_EQ(FileOps::operations(), 3);
    FileOps::clearerror(f);
    EXPECT_FALSE(FileOps::error(f));
    EXPECT_EQ(FileOps::close(f), 0);
    // Nothing of "cd" reached the file, and the stream position did not move for it, so "ef"
    // follows "ab" directly.
    EXPECT_EQ(readfile(path), "abef");
}

TEST_F(FileOpsSwitch, AFailedOpenRenameOrRemoveChangesNoName) {
    const std::string a = dir_ + "/a", b = dir_ + "/b";
    writefile(a, "x");
    // The last argument makes the failure persist. With the count at 1, the open, the rename and
    // the remove below all fail, not just the first of them.
    FileOps::failat(1, FileOps::openop | FileOps::renameop | FileOps::removeop, true);
    EXPECT_EQ(FileOps::open(b.c_str(), "wb"), nullptr);
    EXPECT_NE(FileOps::rename(a.c_str(), b.c_str()), 0);
    EXPECT_NE(FileOps::remove(a.c_str()), 0);
    EXPECT_TRUE(fileexists(a));
    EXPECT_FALSE(fileexists(b));
    FileOps::disarm();
    // The same rename now succeeds, which shows that the switch caused the earlier failure and not
    // the paths.
    EXPECT_EQ(FileOps::rename(a.c_str(), b.c_str()), 0);
    EXPECT_TRUE(fileexists(b));
}

TEST_F(FileOpsSwitch, EveryKindCanBeMadeToFail) {
    const std::string path = dir_ + "/k.bin";
    writefile(path, "0123456789");
    struct Case {
        unsigned kind;
        const char* name;
    };
    const Case cases[] = {{FileOps::readop, "read"},
                          {FileOps::seekop, "seek"},
                          {FileOps::tellop, "tell"},
                          {FileOps::flushop, "flush"},
                          {FileOps::closeop, "close"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* f = FileOps::open(path.c_str(), "rb+");
        ASSERT_NE(f, nullptr);
        // Armed only after the open, and for one kind, so the first operation of that kind below
        // is the one that fails.
        FileOps::failat(1, c.kind);
        char buffer[4];
        // All five results are gathered before any is checked, so the stream is closed in every
        // case.
        const bool readok = FileOps::read(buffer, sizeof buffer, f) == sizeof buffer;
        const bool seekok = FileOps::seek(f, 0, SEEK_SET) == 0;
        const bool tellok = FileOps::tell(f) == 0;
        const bool flushok = FileOps::flush(f) == 0;
        const bool closeok = FileOps::close(f) == 0;  // the stream is released either way
        EXPECT_EQ(readok, c.kind != FileOps::readop);
        EXPECT_EQ(seekok, c.kind != FileOps::seekop);
        // Tell is also wrong when the seek failed: the read has moved the position to 4, and
        // without the seek back tell gives 4, not 0.
        EXPECT_EQ(tellok, c.kind != FileOps::tellop && seekok);
        EXPECT_EQ(flushok, c.kind != FileOps::flushop);
        EXPECT_EQ(closeok, c.kind != FileOps::closeop);
        EXPECT_TRUE(FileOps::fired());
        FileOps::disarm();
    }
}

}  // namespace
