// Two runs at once, each in a process of its own, many rounds: every update survives and every file
// is one of the valid results; a run that finds another at work waits for it, or gives up with a
// message, changing nothing, and so it does when it is cancelled while it waits. And two jobs on two
// threads of one process, as the desktop program runs them, give what each gives alone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "base/FileLock.h"
#include "keyboard/ResourcePath.h"
#include "style/ExtractSlot.h"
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

TEST_F(TwoRuns, ACancelledWaitEndsTheJobChangingNothing) {
    writefile(dir_ + "/s.sty", readfile(std::string(RESOURCE_DIR) + "/demo.sty"));
    const Snapshot before = snapshot(dir_);
    SlotJobOptions options;
    options.prefix = dir_ + "/d_";
    options.workfile = dir_ + "/worktemp.sty";
    // Far longer than the test waits: only the cancel can end it.
    options.locktimeout = 600;
    std::atomic<bool> cancel{false};
    options.cancelled = [&cancel] { return cancel.load(); };
    FileLock other(dir_ + "/s.sty");
    ASSERT_TRUE(other.acquire(FileLock::Mode::exclusive, 1));
    std::thread user([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = true;
    });
    SlotJobResult result;
    EXPECT_FALSE(packslot(dir_ + "/s.sty", 1, options, result));
    user.join();
    EXPECT_EQ(result.failedstep, SlotStep::cancelled);
    EXPECT_TRUE(result.messages.contains("cancelled while another run kept this style file busy, nothing was changed"));
    other.release();
    EXPECT_EQ(snapshot(dir_), before);
}

// The engine's shared parts (the file operations' bookkeeping, the resource path every job resolves
// its keyboard descriptions with) are used by both jobs at once; under the sanitizers a torn string
// or list shows, and the files must come out as the jobs give them one after the other.
TEST_F(TwoRuns, TwoJobsOnTwoThreadsGiveWhatEachGivesAlone) {
    const std::string demo = readfile(std::string(RESOURCE_DIR) + "/demo.sty");
    SlotJobOptions extract;
    extract.prefix = dir_ + "/x_";
    extract.generateempty = true;
    SlotJobOptions pack;
    pack.prefix = dir_ + "/d_";
    pack.workfile = dir_ + "/worktemp.sty";
    auto extraction = [&] {
        SlotJobResult result;
        EXPECT_TRUE(extractslot(dir_ + "/a.sty", 0, extract, result)) << result.messages.item(0);
    };
    auto packing = [&] {
        SlotJobResult result;
        EXPECT_TRUE(packslot(dir_ + "/b.sty", 1, pack, result)) << result.messages.item(0);
    };
    writefile(dir_ + "/a.sty", demo);
    writefile(dir_ + "/b.sty", demo);
    extraction();
    packing();
    const Snapshot alone = snapshot(dir_);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        writefile(dir_ + "/b.sty", demo);
        std::thread first(extraction);
        std::thread second(packing);
        first.join();
        second.join();
        const Snapshot both = snapshot(dir_);
        ASSERT_EQ(both.size(), alone.size());
        for (const auto& [name, bytes] : alone) {
            const auto found = both.find(name);
            ASSERT_NE(found, both.end()) << name;
            EXPECT_TRUE(found->second == bytes) << name << " differs from the job's result alone";
        }
    }
}

}  // namespace
