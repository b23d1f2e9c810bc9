// Every file operation of a run of each program is made to fail in turn: the user's files keep
// their previous bytes or get their complete new ones, nothing is left half-written under its own
// name, and a failed run says which file it could not handle and ends with a failure status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/InwoveMain.h"
#include "cli/OutwoveMain.h"
#include "keyboard/ResourcePath.h"
#include "support/FaultSweep.h"
#include "support/SmallSet.h"
#include "support/TextChecks.h"

namespace {

class FaultPoints : public ::testing::Test {
protected:
    void SetUp() override { setresourcepath(std::string(BIN_DIR) + "/outwove"); }
    void TearDown() override { setresourcepath(""); }

    // outwove over the output of an earlier extraction of another style.
    FaultScenario extraction(const std::string& dir) {
        FaultScenario s;
        s.program = outwovemain;
        s.name = "outwove";
        s.workdir = scratchdir(dir);
        writesmallset(s.workdir, 0);
        writefile(s.workdir + "/style.sty", readfile(s.workdir + "/small.sty"));
        std::filesystem::remove(s.workdir + "/small.sty");
        // The earlier extraction had these two variants.
        for (const char* name : {"v_v11.mid", "v_v12.mid"})
            writefile(s.workdir + "/" + name, std::string("an earlier extraction's ") + name);
        s.args = {"-o", "v_", "style.sty"};
        s.removable = {"v_v11.mid", "v_v12.mid"};
        s.before = snapshot(s.workdir);
        return s;
    }

    // inwove packs variant files into slot 1 of an existing style file that has an old backup, or
    // into a style file that does not exist yet.
    FaultScenario packing(const std::string& dir, bool existing) {
        FaultScenario s;
        s.program = inwovemain;
        s.name = "inwove";
        s.workdir = scratchdir(dir);
        writesmallset(s.workdir);
        if (existing) {
            writefile(s.workdir + "/style.sty", demostyle());
            writefile(s.workdir + "/style.bak", "a backup of long ago");
        }
        s.args = {"-i", "d_", "style.sty", "1"};
        s.before = snapshot(s.workdir);
        s.aliases = {{"style.bak", "style.sty"}, {"style.sty", "worktemp.sty"}, {"init.sty", "Initialization style"}};
        s.leftovers = {"worktemp.sty"};
        return s;
    }

    static void expectsound(const FaultSweepResult& r, const std::string& label = "") {
        // The figures of the sweep, for the test report (--gtest_output=xml).
        RecordProperty(label + "faultpoints", std::to_string(r.points));
        RecordProperty(label + "failedruns", std::to_string(r.failures));
        EXPECT_EQ(r.clean, 0);
        EXPECT_GT(r.points, 0);
        EXPECT_GT(r.failures, 0) << "no fault point made the run fail";
        EXPECT_TRUE(r.problems.empty()) << r.problems.size() << " broken promises:\n" << joinedlines(r.problems);
    }
};

TEST_F(FaultPoints, ExtractionSurvivesEveryFailingOperation) {
    const FaultScenario s = extraction("faults_outwove");
    const FaultSweepResult r = sweepfaults(s, false);
    expectsound(r);
}

TEST_F(FaultPoints, PackingIntoAnExistingStyleSurvivesEveryFailingOperation) {
    const FaultScenario s = packing("faults_inwove", true);
    const FaultSweepResult r = sweepfaults(s, false);
    expectsound(r);
}

TEST_F(FaultPoints, PackingIntoANewStyleSurvivesEveryFailingOperation) {
    const FaultScenario s = packing("faults_inwove_new", false);
    const FaultSweepResult r = sweepfaults(s, false);
    expectsound(r);
}

TEST_F(FaultPoints, ADiskGoneBadHalfwayLeavesNoHalfWrittenFile) {
    for (bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "existing style file" : "new style file");
        const FaultSweepResult r = sweepfaults(packing("faults_persist_inwove", existing), true);
        expectsound(r, existing ? "packing_" : "newstyle_");
    }
    const FaultSweepResult r = sweepfaults(extraction("faults_persist_outwove"), true);
    expectsound(r, "extraction_");
}

}  // namespace
