// The slot jobs as the desktop program will call them: progress per variant in order, every message
// handed over as it arises and kept in the result, nothing printed by the engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "keyboard/ResourcePath.h"
#include "style/ExtractSlot.h"
#include "style/PackSlot.h"
#include "support/ProgramRun.h"
#include "support/StyleFixture.h"
#include "vocabulary/StyleVocabulary.h"

namespace fs = std::filesystem;

namespace {

// Keeps what a job told, in order, as lines.
class Recorder : public SlotJobListener {
public:
    // The engine calls the two overrides below while a job runs, so the position of a line here is
    // the moment it was told, and progress and messages share one sequence.
    std::vector<std::string> lines;
    void progress(const SlotProgress& p) override {
        // The enum value of the step is the index, so these words must stand in the order in which
        // the enum declares its steps; the same holds for the kinds below.
        static const char* const steps[] = {"read",    "write", "wrote", "create", "open",
                                            "loadall", "load",  "save",  "wait"};
        // A line reads step, variant, name. A step told with variant -1 and no name becomes "save
        // -1 " with the trailing space, which the pack test searches for.
        lines.push_back(std::string(steps[static_cast<int>(p.step)]) + " " + std::to_string(p.variant) + " " + p.name);
    }
    void message(const MessageList::Message& m) override {
        static const char* const kinds[] = {"failure", "error", "warning", "notice", "info"};
        // Only the file name is kept, so expected lines do not depend on where the scratch
        // directory lies. The result keeps the full path.
        lines.push_back(std::string(kinds[static_cast<int>(m.kind)]) + " " + fs::path(m.source).filename().string() +
                        ": " + m.text);
    }
};

class SlotJobs : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratchdir("slotjobs");
        setresourcepath(resource("outwove"));
    }
    void TearDown() override { setresourcepath(""); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(SlotJobs, ExtractionReportsEachVariantInOrderAndPrintsNothing) {
    SlotJobOptions options;
    options.prefix = path("pop");
    SlotJobResult result;
    Recorder recorder;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(extractslot(resource("demo.sty"), 0, options, result, &recorder));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(result.converted, stylevariants);
    EXPECT_EQ(result.messages.count(), 0);
    // Three lines per variant and no more also rules out message lines in between. It is an ASSERT
    // because the loop indexes up to 3 * v + 2.
    ASSERT_EQ(recorder.lines.size(), 3u * stylevariants);
    for (int v = 0; v < stylevariants; ++v) {
        const std::string name = variantname(indexvariation(v), indexchordvariation(v));
        std::string tail = " ";
        tail += std::to_string(v);
        tail += ' ';
        tail += name;
        EXPECT_EQ(recorder.lines[3 * v], "read" + tail);
        EXPECT_EQ(recorder.lines[3 * v + 1], "write" + tail);
        EXPECT_EQ(recorder.lines[3 * v + 2], "wrote" + tail);
        EXPECT_TRUE(fs::exists(options.prefix + variantcode(indexvariation(v), indexchordvariation(v)) + ".mid"));
    }
}

TEST_F(SlotJobs, AnInvalidStyleEventIsReportedOncePerExtraction) {
    StyleFixture f;
    // The same track is stored for cv 0 and cv 1, so the invalid event occurs twice in the file.
    for (int cv = 0; cv < 2; ++cv)
        f.settrack(0, 0, cv, 0, TrackBytes().measure().note(0, 100, 10, 36).raw(0x05, 0x01, 0x02, 0x03).end());
    ASSERT_TRUE(f.write(path("invalid.sty")));
    SlotJobOptions options;
    options.prefix = path("i");
    // Two jobs in one process, as two "-->" presses of the desktop program: each reports once.
    for (int job = 0; job < 2; ++job) {
        // Result and recorder are new for each job, so the counts of the two jobs cannot add up.
        SlotJobResult result;
        Recorder recorder;
        EXPECT_TRUE(extractslot(path("invalid.sty"), 0, options, result, &recorder));
        // One report is two notices, the error and its data bytes. Two rather than four shows that
        // the second occurrence stays quiet, and two again in job 1 shows that this memory ends
        // with the job.
        EXPECT_EQ(result.messages.count(MessageList::Kind::notice), 2) << "job " << job;
        const std::vector<std::string> expected = {"notice invalid.sty: Error: invalid command 00 not processed",
                                                   "notice invalid.sty: data bytes: 05 01 02 03"};
        EXPECT_EQ(std::vector<std::string>(recorder.lines.begin() + 2, recorder.lines.begin() + 4), expected)
            << "between writing the first variant and saying it is done";
    }
}

TEST_F(SlotJobs, APackedFilesReaderErrorIsHeadedByTheFileAndTheStyleFileStays) {
    SlotJobOptions options;
    options.prefix = path("pop");
    SlotJobResult extracted;
    // No listener is passed here: it is optional, and this extraction only supplies a well-formed
    // MIDI file to damage.
    ASSERT_TRUE(extractslot(resource("demo.sty"), 0, options, extracted));
    // The first event of the first track becomes an undefined system message.
    std::string bytes = readfile(options.prefix + "v11.mid");
    ASSERT_FALSE(bytes.empty());
    // The inner search finds the first chunk and + 4 steps over its tag, so this is the second
    // MTrk of the file.
    const size_t track = bytes.find("MTrk", bytes.find("MTrk") + 4);
    ASSERT_NE(track, std::string::npos);
    // Tag and length take four bytes each, so the track data begins at + 8: a delta time of 0,
    // then the status byte. Overwriting in place keeps the chunk length right.
    bytes[track + 8] = 0;
    bytes[track + 9] = static_cast<char>(0xF4);
    // Only the damaged file is there: no variant can be packed.
    fs::create_directories(path("bad"));
    ASSERT_TRUE(writefile(path("bad/pv11.mid"), bytes));
    fs::copy_file(resource("demo.sty"), path("target.sty"));

    // With the new prefix the intact files extracted under "pop" are not found.
    options.prefix = path("bad/p");
    options.workfile = path("worktemp.sty");
    SlotJobResult result;
    Recorder recorder;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(packslot(path("target.sty"), 1, options, result, &recorder));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the reader's error is not printed by the engine";
    EXPECT_EQ(result.failedstep, SlotStep::load);
    // The reader's own error comes first, before the engine's message that the variant could not
    // be loaded.
    const MessageList::Message* first = result.messages.at(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, MessageList::Kind::error);
    EXPECT_EQ(first->source, path("bad/pv11.mid"));
    EXPECT_EQ(first->text, "unexpected command byte F4");
    EXPECT_TRUE(result.messages.contains("variant file " + path("bad/pv11.mid") +
                                         " could not be loaded: not a readable MIDI file"));
    EXPECT_NE(std::find(recorder.lines.begin(), recorder.lines.end(), "error pv11.mid: unexpected command byte F4"),
              recorder.lines.end());
    // The job ended before it announced the save step.
    EXPECT_EQ(std::find(recorder.lines.begin(), recorder.lines.end(), "save -1 "), recorder.lines.end());
}

}  // namespace
