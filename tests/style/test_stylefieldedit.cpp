// The header fields of the desktop program's property dialogs, read and written in place under the
// style file's lock: a write changes the field and nothing else, and what may not or cannot be written
// is refused with the file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/FileLock.h"
#include "base/FileOps.h"
#include "keyboard/ResourcePath.h"
#include "style/StyleFieldEdit.h"
#include "style/StyleReader.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// The offset of slot 0's header in the demo style, and of its tempo byte.
constexpr size_t slot0 = 96;
constexpr size_t tempobyte = slot0 + 11;

class FieldEdit : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratchdir("fieldedit");
        setresourcepath(resource("outwove"));
        options_.locktimeout = 0.3;
        style_ = path("pop.sty");
        writefile(style_, readfile(resource("demo.sty")));
    }
    void TearDown() override {
        FileOps::disarm();
        chmod(style_.c_str(), 0644);
        setresourcepath("");
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    bool readtempo(const std::string& file, int& tempo, SlotJobResult& result) {
        tempo = -1;
        return readstylefields(
            file, 0, [&](StyleWriter& w) { w.getstoredtempo(tempo); }, options_, result);
    }
    bool writetempo(const std::string& file, int tempo, SlotJobResult& result) {
        return writestylefields(
            file, 0, [&](StyleWriter& w) { return w.settempo(tempo); }, options_, result);
    }

    fs::path dir_;
    SlotJobOptions options_;
    std::string style_;
};

TEST_F(FieldEdit, AFieldIsWrittenInPlaceAndReadBack) {
    const std::string before = readfile(style_);
    SlotJobResult result;
    int tempo = 0;
    ASSERT_TRUE(readtempo(style_, tempo, result));
    EXPECT_EQ(tempo, static_cast<uint8_t>(before[tempobyte]) + 30);
    ASSERT_TRUE(writetempo(style_, 97, result));
    EXPECT_EQ(result.messages.count(), 0);
    const std::string after = readfile(style_);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        if (i == tempobyte) continue;
        EXPECT_EQ(after[i], before[i]) << "byte " << i;
    }
    EXPECT_EQ(static_cast<uint8_t>(after[tempobyte]), 97 - 30);
    EXPECT_FALSE(fs::exists(path("pop.bak"))) << "a field edit makes no backup";
    ASSERT_TRUE(readtempo(style_, tempo, result));
    EXPECT_EQ(tempo, 97);
    // The style reader sees it too.
    StyleReader reader;
    ASSERT_TRUE(reader.open(style_, 0, 0, 0));
    reader.read();
    EXPECT_EQ(reader.header().tempobpm(), 97);
}

TEST_F(FieldEdit, AFieldThatCannotBeWrittenIsReported) {
    const std::string before = readfile(style_);
    SlotJobResult result;
    EXPECT_FALSE(writetempo(style_, 241, result));
    EXPECT_EQ(result.failedstep, SlotStep::save);
    EXPECT_TRUE(result.messages.contains("a style field could not be written"));
    EXPECT_EQ(readfile(style_), before);
}

// Refused before anything is opened for writing: the file stays as it was, and says why.
TEST_F(FieldEdit, WhatMayNotBeWrittenIsRefused) {
    const std::string before = readfile(style_);
    struct Case {
        const char* what;
        std::string file;
        SlotStep step;
    };
    writefile(path("notes.sty"), "not a style at all");
    ASSERT_EQ(mkfifo(path("pipe.sty").c_str(), 0600), 0);
    writefile(path("locked.sty"), before);
    ASSERT_EQ(chmod(path("locked.sty").c_str(), 0444), 0);
    const Case cases[] = {
        {"foreign file", path("notes.sty"), SlotStep::open},
        {"missing file", path("missing.sty"), SlotStep::open},
        {"FIFO", path("pipe.sty"), SlotStep::notregular},
        {"write protected", path("locked.sty"), SlotStep::protect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Root may write anything.
        if (c.step == SlotStep::protect && geteuid() == 0) continue;
        const std::string contents = c.step == SlotStep::notregular ? "" : readfile(c.file);
        SlotJobResult result;
        bool called = false;
        EXPECT_FALSE(writestylefields(
            c.file, 0, [&](StyleWriter&) { return called = true; }, options_, result));
        EXPECT_EQ(result.failedstep, c.step);
        EXPECT_FALSE(called);
        EXPECT_GT(result.messages.count(), 0);
        if (c.step != SlotStep::notregular) {
            EXPECT_EQ(readfile(c.file), contents);
        }
    }
    EXPECT_FALSE(fs::exists(path("missing.sty")));
    EXPECT_EQ(fs::status(path("pipe.sty")).type(), fs::file_type::fifo);
    // A write-protected file still shows its fields.
    SlotJobResult result;
    int tempo = 0;
    EXPECT_TRUE(readtempo(path("locked.sty"), tempo, result));
    EXPECT_EQ(tempo, static_cast<uint8_t>(before[tempobyte]) + 30);
    EXPECT_FALSE(readtempo(path("pipe.sty"), tempo, result));
    EXPECT_EQ(result.failedstep, SlotStep::notregular);
    EXPECT_FALSE(readstylefields(
        path("notes.sty"), 0, [](StyleWriter&) { ADD_FAILURE(); }, options_, result));
    EXPECT_EQ(result.failedstep, SlotStep::open);
    EXPECT_FALSE(readstylefields(
        style_, 4, [](StyleWriter&) { ADD_FAILURE(); }, options_, result));
    EXPECT_EQ(result.failedstep, SlotStep::open);
}

// A run that replaces the file holds the lock alone: no field is read or written meanwhile. Readers
// share it.
TEST_F(FieldEdit, ABusyFileIsLeftAlone) {
    const std::string before = readfile(style_);
    SlotJobResult result;
    int tempo = 0;
    {
        FileLock other(style_);
        ASSERT_TRUE(other.acquire(FileLock::Mode::exclusive, 1));
        EXPECT_FALSE(writetempo(style_, 99, result));
        EXPECT_EQ(result.failedstep, SlotStep::locked);
        EXPECT_FALSE(readtempo(style_, tempo, result));
        EXPECT_EQ(result.failedstep, SlotStep::locked);
        EXPECT_EQ(tempo, -1);
    }
    {
        FileLock reader(style_);
        ASSERT_TRUE(reader.acquire(FileLock::Mode::shared, 1));
        EXPECT_TRUE(readtempo(style_, tempo, result));
        EXPECT_FALSE(writetempo(style_, 99, result));
        EXPECT_EQ(result.failedstep, SlotStep::locked);
    }
    EXPECT_EQ(readfile(style_), before);
}

// Every file operation of a field write is made to fail in turn: the file then holds the old or the
// new value, never anything else, and a failure is reported.
TEST_F(FieldEdit, AFailingWriteChangesNothingElse) {
    const std::string before = readfile(style_);
    std::string expected = before;
    expected[tempobyte] = static_cast<char>(150 - 30);
    for (int64_t n = 1;; ++n) {
        writefile(style_, before);
        SlotJobResult result;
        FileOps::failat(n, FileOps::allops);
        const bool ok = writetempo(style_, 150, result);
        const bool fired = FileOps::fired();
        FileOps::disarm();
        SCOPED_TRACE("operation " + std::to_string(n));
        const std::string after = readfile(style_);
        if (ok) {
            EXPECT_EQ(after, expected);
        } else {
            EXPECT_TRUE(after == before || after == expected);
            EXPECT_GT(result.messages.count(), 0);
        }
        if (!fired) break;
    }
}

}  // namespace
