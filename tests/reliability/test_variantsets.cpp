// The variant files of a prefix as one set, each run in a process of its own: two runs at once give what
// the two give one after the other, in either order, never a mix; and a run killed at any moment leaves,
// once the next job on that prefix has run, the whole set old or the whole set new.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/InProcess.h"
#include "support/SlotBytes.h"
#include "support/TextChecks.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers make every run several times slower; fewer rounds still catch a set left mixed.
constexpr int slowdown = 4;
#else
constexpr int slowdown = 1;
#endif

// The variant files (and their backups) in dir, by name.
Snapshot variantset(const std::string& dir) {
    Snapshot set;
    for (const auto& [name, bytes] : snapshot(dir))
        if (name.size() > 4 && (name.ends_with(".mid") || name.ends_with(".bak")) && name.rfind("p_", 0) == 0)
            set[name] = bytes;
    return set;
}

// Only the variant files themselves.
Snapshot midifiles(const Snapshot& set) {
    Snapshot files;
    for (const auto& [name, bytes] : set)
        if (name.ends_with(".mid")) files[name] = bytes;
    return files;
}

// What is left of the runs themselves: temporaries, journals, lock files.
std::vector<std::string> leftovers(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (istemporary(name) || name.ends_with(".journal") || name.ends_with(".lock")) names.push_back(name);
    }
    return names;
}

class VariantSets : public ::testing::Test {
protected:
    void SetUp() override {
        style_ = readfile(std::string(RESOURCE_DIR) + "/demo.sty");
        // The set every round starts from: an extraction, prepared once, so that a new extraction
        // changes every file.
        const std::string start = scratchdir("start");
        writefile(start + "/demo.sty", style_);
        ASSERT_EQ(runprogram("outwove", {"-o", "p_", "demo.sty", "0"}, start).status, 0);
        extracted_ = midifiles(variantset(start));
        ASSERT_EQ(extracted_.size(), 36u);
        ASSERT_EQ(runprogram("prepwove", {"p_", "tempo", "100"}, start).status, 0);
        start_ = midifiles(variantset(start));
        ASSERT_NE(start_, extracted_);
    }

    // A folder holding the demo style and the starting set.
    std::string fresh(const std::string& name) {
        const std::string dir = scratchdir(name);
        restore(dir, start_);
        writefile(dir + "/demo.sty", style_);
        return dir;
    }

    // The set after the runs, one after the other, from the starting set; `seconds` how long the last
    // one took.
    Snapshot serial(const std::vector<std::vector<std::string>>& runs, double* seconds = nullptr,
                    std::string* style = nullptr) {
        const std::string dir = fresh("serial");
        for (const std::vector<std::string>& run : runs) {
            const auto begin = std::chrono::steady_clock::now();
            const std::vector<std::string> args(run.begin() + 1, run.end());
            const ProgramRun result = runprogram(run[0], args, dir);
            EXPECT_EQ(result.status, 0) << run[0] << result.out << result.err;
            if (seconds != nullptr)
                *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        }
        if (style != nullptr) *style = slotdigest(dir + "/demo.sty", 1);
        return variantset(dir);
    }

    std::string style_;
    Snapshot extracted_;
    Snapshot start_;
};

const std::vector<std::string> tempo = {"prepwove", "p_", "tempo", "120"};
const std::vector<std::string> name = {"prepwove", "p_", "name", "Race"};
const std::vector<std::string> lengths = {"prepwove", "p_", "lengths", "-percent", "50"};
const std::vector<std::string> extract = {"outwove", "-o", "p_", "demo.sty", "0"};
const std::vector<std::string> pack = {"inwove", "-i", "p_", "demo.sty", "1"};

StartedProgram start(const std::vector<std::string>& run, const std::string& dir, const std::string& tag) {
    return startprogram(run[0], std::vector<std::string>(run.begin() + 1, run.end()), dir, tag);
}

// Two runs started together (the second after `delay`); both must succeed, and the set must be what
// one of the two orders gives.
void race(const std::string& dir, const std::vector<std::string>& first, const std::vector<std::string>& second,
          std::chrono::microseconds delay, ProgramRun& a, ProgramRun& b) {
    StartedProgram one = start(first, dir, "one");
    std::this_thread::sleep_for(delay);
    StartedProgram two = start(second, dir, "two");
    a = waitprogram(one);
    b = waitprogram(two);
}

TEST_F(VariantSets, TwoPreparationsAtOnceKeepBothChanges) {
    const Snapshot tempofirst = serial({tempo, name});
    const Snapshot namefirst = serial({name, tempo});
    ASSERT_NE(tempofirst, serial({name}));
    const int rounds = 24 / slowdown;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string dir = fresh("race");
        ProgramRun a, b;
        race(dir, tempo, name, std::chrono::microseconds(0), a, b);
        ASSERT_EQ(a.status, 0) << a.out << a.err;
        ASSERT_EQ(b.status, 0) << b.out << b.err;
        const Snapshot got = variantset(dir);
        ASSERT_TRUE(got == tempofirst || got == namefirst) << "a change was lost or the set is mixed";
        EXPECT_LE(occurrences(a.err + b.err, "waiting for another run that works on p_"), 1);
        ASSERT_TRUE(leftovers(dir).empty()) << leftovers(dir).front();
    }
}

TEST_F(VariantSets, AnExtractionAndAPreparationAtOnceGiveASerialResult) {
    double seconds = 0;
    const Snapshot extractfirst = midifiles(serial({extract, lengths}, &seconds));
    const Snapshot preparefirst = midifiles(serial({lengths, extract}));
    ASSERT_EQ(preparefirst, extracted_);
    const int rounds = 24 / slowdown;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string dir = fresh("race");
        ProgramRun a, b;
        // Each order of start, so that each run meets the other at work.
        if (round % 2 == 0)
            race(dir, extract, lengths, std::chrono::microseconds(0), a, b);
        else
            race(dir, lengths, extract, std::chrono::microseconds(0), a, b);
        ASSERT_EQ(a.status, 0) << a.out << a.err;
        ASSERT_EQ(b.status, 0) << b.out << b.err;
        const Snapshot got = midifiles(variantset(dir));
        ASSERT_TRUE(got == extractfirst || got == preparefirst) << "the set is neither order's result";
    }
}

TEST_F(VariantSets, PackingWhileAPreparationRunsPacksOneWholeSet) {
    double seconds = 0;
    std::string packfirst, preparefirst;
    serial({pack, lengths}, nullptr, &packfirst);
    serial({lengths, pack}, &seconds, &preparefirst);
    ASSERT_NE(packfirst, preparefirst);
    // The packing starts at moments spread over the preparation's run, so that it meets the renames.
    const int rounds = 32 / slowdown;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string dir = fresh("race");
        ProgramRun a, b;
        const auto delay = std::chrono::microseconds(static_cast<long>(seconds * 1e6 * round / rounds));
        race(dir, lengths, pack, delay, a, b);
        ASSERT_EQ(a.status, 0) << a.out << a.err;
        ASSERT_EQ(b.status, 0) << b.out << b.err;
        const std::string got = slotdigest(dir + "/demo.sty", 1);
        ASSERT_TRUE(got == packfirst || got == preparefirst) << "a slot packed from a set half prepared";
    }
}

TEST_F(VariantSets, APrefixNamedLikeTheStyleFileTakesALockOfItsOwn) {
    // The extraction shares the style file's lock and holds the set's alone: were they one lock file, it
    // would wait for itself.
    const std::string dir = fresh("same");
    const ProgramRun run = runprogram("outwove", {"-o", "demo.sty", "demo.sty", "0"}, dir);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err.find("waiting for another run"), std::string::npos) << run.err;
    EXPECT_TRUE(fileexists(dir + "/demo.styv11.mid"));
}

// Runs killed at random moments of their work, each in a fresh folder; after each the next job on the
// prefix (the check, which only reads) must find the set whole, old or new, and no journal left.
void killsweep(const std::vector<std::string>& run, const Snapshot& before, const Snapshot& after, double seconds,
               int rounds, const std::function<std::string()>& fresh) {
    std::mt19937 random(20);
    std::uniform_real_distribution<double> moment(0, seconds * 1.2);
    int mixed = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::string where = fresh();
        StartedProgram started = start(run, where, "killed");
        std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
        kill(started.pid, SIGKILL);
        waitprogram(started);
        const ProgramRun next = runprogram("prepwove", {"p_", "check"}, where);
        EXPECT_LE(occurrences(next.err, "finished an interrupted change of "), 1);
        const Snapshot got = variantset(where);
        if (got != before && got != after) ++mixed;
        for (const std::string& name : leftovers(where)) EXPECT_FALSE(name.ends_with(".journal")) << name;
    }
    EXPECT_EQ(mixed, 0) << mixed << " of " << rounds << " kills left a mixed set";
}

TEST_F(VariantSets, AKilledPreparationLeavesTheWholeSetOldOrNew) {
    double seconds = 0;
    const Snapshot after = serial({lengths}, &seconds);
    const Snapshot before = serial({});
    ASSERT_NE(before, after);
    killsweep(lengths, before, after, seconds, 150 / slowdown, [&] { return fresh("kill"); });
}

TEST_F(VariantSets, AKilledExtractionLeavesTheWholeSetOldOrNew) {
    double seconds = 0;
    const Snapshot after = serial({extract}, &seconds);
    const Snapshot before = serial({});
    ASSERT_EQ(midifiles(after), extracted_);
    killsweep(extract, before, after, seconds, 60 / slowdown, [&] { return fresh("kill"); });
}

}  // namespace
