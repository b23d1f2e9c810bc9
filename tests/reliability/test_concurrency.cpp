// Two runs at once, each in a process of its own, many rounds: every update survives and every file
// is one of the valid results; and a run that finds another at work waits for it, or gives up with a
// message, changing nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "base/FileLock.h"
#include "keyboard/ResourcePath.h"
#include "style/PackSlot.h"
#include "style/StyleWriter.h"
#include "support/InProcess.h"
#include "support/SlotBytes.h"
#include "support/SmallSet.h"
#include "support/TextChecks.h"

namespace {

class TwoRuns : public ::testing::Test {
protected:
    void SetUp() override {
        setresourcepath(std::string(BIN_DIR) + "/outwove");
        dir_ = scratchdir("runs");
        writesmallset(dir_, 2);  // small.sty: the two variants in slot 2
        other_ = readfile(dir_ + "/small.sty");
        writesmallset(dir_);  // d_v11.mid and d_f12.mid only
    }
    void TearDown() override { setresourcepath(""); }

    // Packs the variant files into `slot` of a copy of `style` on its own: the one valid result.
    std::vector<std::string> alone(const std::string& style, std::vector<int> slots) {
        const std::string single = scratchdir("single");
        writefile(single + "/s.sty", style);
        for (const char* name : {"d_v11.mid", "d_f12.mid"}) writefile(single + "/" + name, readfile(dir_ + "/" + name));
        for (int slot : slots)
            EXPECT_EQ(runprogram("inwove", {"-i", "d_", "s.sty", std::to_string(slot)}, single).status, 0);
        return slotdigests(single + "/s.sty");
    }

    std::string dir_;
    std::string other_;  // a style file other than the demo style
};

TEST_F(TwoRuns, DifferentStyleFilesInOneFolderEachKeepTheirOwnSlots) {
    const std::string a = readfile(std::string(RESOURCE_DIR) + "/demo.sty");
    const std::string& b = other_;
    const std::vector<std::string> wanta = alone(a, {0});
    const std::vector<std::string> wantb = alone(b, {0});
    ASSERT_NE(wanta, wantb);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        writefile(dir_ + "/a.sty", a);
        writefile(dir_ + "/b.sty", b);
        StartedProgram first = startprogram("inwove", {"-i", "d_", "a.sty", "0"}, dir_, "a");
        StartedProgram second = startprogram("inwove", {"-i", "d_", "b.sty", "0"}, dir_, "b");
        const ProgramRun ra = waitprogram(first);
        const ProgramRun rb = waitprogram(second);
        ASSERT_EQ(ra.status, 0) << ra.out << ra.err;
        ASSERT_EQ(rb.status, 0) << rb.out << rb.err;
        ASSERT_EQ(slotdigests(dir_ + "/a.sty"), wanta) << "a.sty is not what packing it alone gives";
        ASSERT_EQ(slotdigests(dir_ + "/b.sty"), wantb) << "b.sty is not what packing it alone gives";
    }
}

TEST_F(TwoRuns, DifferentSlotsOfOneStyleFileBothSurvive) {
    const std::string start = readfile(std::string(RESOURCE_DIR) + "/demo.sty");
    const std::vector<std::string> onethree = alone(start, {1, 3});
    const std::vector<std::string> threeone = alone(start, {3, 1});
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        writefile(dir_ + "/s.sty", start);
        StartedProgram first = startprogram("inwove", {"-i", "d_", "s.sty", "1"}, dir_, "1");
        StartedProgram second = startprogram("inwove", {"-i", "d_", "s.sty", "3"}, dir_, "3");
        const ProgramRun r1 = waitprogram(first);
        const ProgramRun r3 = waitprogram(second);
        ASSERT_EQ(r1.status, 0) << r1.out << r1.err;
        ASSERT_EQ(r3.status, 0) << r3.out << r3.err;
        // A run that had to wait says so once.
        EXPECT_LE(occurrences(r1.err + r3.err, "waiting for another run"), 1);
        const std::vector<std::string> got = slotdigests(dir_ + "/s.sty");
        ASSERT_TRUE(got == onethree || got == threeone) << "an update was lost";
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        EXPECT_NE(entry.path().filename().string().rfind(".s.sty.lock", 0), 0u) << "the lock file is left";
}

TEST_F(TwoRuns, ARunWaitsForTheOtherOrGivesUpChangingNothing) {
    writefile(dir_ + "/s.sty", readfile(std::string(RESOURCE_DIR) + "/demo.sty"));
    const Snapshot before = snapshot(dir_);
    SlotJobOptions options;
    options.prefix = dir_ + "/d_";
    options.workfile = dir_ + "/worktemp.sty";
    options.locktimeout = 0.3;
    {
        FileLock other(dir_ + "/s.sty");
        ASSERT_TRUE(other.acquire(FileLock::Mode::exclusive, 1));
        SlotJobResult result;
        EXPECT_FALSE(packslot(dir_ + "/s.sty", 1, options, result));
        EXPECT_EQ(result.failedstep, SlotStep::locked);
        EXPECT_TRUE(result.messages.contains(
            "another run keeps this style file busy; gave up after 0.3 seconds, nothing was changed"));
        EXPECT_EQ(result.messages.count(MessageList::Kind::info), 1) << "it said once that it waits";
    }
    EXPECT_EQ(snapshot(dir_), before);

    // The other run ends while this one waits: it goes on.
    options.locktimeout = 20;
    FileLock other(dir_ + "/s.sty");
    ASSERT_TRUE(other.acquire(FileLock::Mode::exclusive, 1));
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.release();
    });
    SlotJobResult result;
    EXPECT_TRUE(packslot(dir_ + "/s.sty", 1, options, result));
    release.join();
    EXPECT_EQ(result.messages.count(MessageList::Kind::info), 1);
    EXPECT_NE(slotdigest(dir_ + "/s.sty", 1), slotdigest(std::string(RESOURCE_DIR) + "/demo.sty", 1));
}

}  // namespace
