// Every file operation of a prepwove run is made to fail in turn: a failed run leaves every variant
// file as it was (all or nothing), names the file and ends with status 2; a run that reports success
// left the files complete. The check is swept too, though it only reads.
#include <gtest/gtest.h>

#include <string>

#include "base/FileOps.h"
#include "cli/PrepwoveMain.h"
#include "keyboard/ResourcePath.h"
#include "support/FaultSweep.h"
#include "support/SmallSet.h"
#include "support/TextChecks.h"

namespace {

// The small set is made by outwove, which finds the keyboard descriptions beside the programs.
class PrepwoveFaults : public ::testing::Test {
protected:
    void SetUp() override { setresourcepath(std::string(BIN_DIR) + "/outwove"); }
    void TearDown() override { setresourcepath(""); }
};

FaultScenario preparation(const std::string& dir, const std::vector<std::string>& args) {
    FaultScenario s;
    s.program = prepwovemain;
    s.name = "prepwove";
    s.workdir = scratchdir(dir);
    writesmallset(s.workdir);
    s.args = {"-lang", "en", "d_"};
    s.args.insert(s.args.end(), args.begin(), args.end());
    s.before = snapshot(s.workdir);
    return s;
}

TEST_F(PrepwoveFaults, AFailedOperationChangesNoVariantFile) {
    FaultScenario s = preparation("tempo", {"tempo", "90"});
    // Stronger than the sweep's rule of old or new bytes per file: after a failure, all are old.
    s.unchangedonfailure = true;
    s.failurestatus = prepwovefailed;
    const FaultSweepResult r = sweepfaults(s, false);
    RecordProperty("faultpoints", std::to_string(r.points));
    EXPECT_EQ(r.clean, 0);
    EXPECT_GT(r.failures, 0);
    EXPECT_TRUE(r.problems.empty()) << joinedlines(r.problems);
}

// The check only reads: whatever fails, the folder stays as it was; a run either gives the clean run's
// report or fails with status 2 and names the file.
TEST_F(PrepwoveFaults, TheCheckAtEveryFailingOperation) {
    const FaultScenario s = preparation("check", {"check"});
    const ProgramRun clean = runinprocess(s.program, s.name, s.args, s.workdir);
    // The small set is the demo's, which is well made: nothing to report.
    ASSERT_EQ(clean.status, 0) << clean.out << clean.err;
    long points = 0, failures = 0;
    for (long n = 1;; ++n) {
        FileOps::failat(n, FileOps::allops);
        const ProgramRun run = runinprocess(s.program, s.name, s.args, s.workdir);
        const bool fired = FileOps::fired();
        const std::string path = FileOps::firedpath();
        FileOps::disarm();
        if (!fired) break;
        ++points;
        EXPECT_EQ(snapshot(s.workdir), s.before) << "fault " << n;
        if (run.status == clean.status) {
            EXPECT_EQ(run.out, clean.out) << "fault " << n;
            continue;
        }
        ++failures;
        EXPECT_EQ(run.status, prepwovefailed) << "fault " << n;
        const std::string name = path.substr(path.rfind('/') + 1);
        EXPECT_NE(run.err.find("MIDI operation failed at file " + name), std::string::npos)
            << "fault " << n << ": " << run.err;
    }
    EXPECT_GT(points, 0);
    EXPECT_GT(failures, 0);
}

}  // namespace
