// The report of an invalid track event: once per reader (one reader serves one extraction), as notices
// for the caller to show, never printed by the engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "style/StyleReader.h"
#include "support/StyleFixture.h"

namespace fs = std::filesystem;

namespace {

StyleFixture invalidstyle() {
    StyleFixture f;
    f.settrack(0, 0, 0, 0,
               TrackBytes()
                   .measure()
                   .note(0, 100, 10, 36)
                   .raw(0x05, 0x01, 0x02, 0x03)  // command 0x00 does not exist
                   .note(48, 100, 10, 38)
                   .measure()
                   .note(0, 100, 10, 40)
                   .end());
    f.settrack(0, 0, 0, 1, TrackBytes().measure().raw(0, 0x0E, 0, 0).note(0, 100, 10, 42).end());
    return f;
}

std::vector<std::string> events(const std::vector<std::string>& dump, int chunk) {
    std::vector<std::string> lines = chunklines(dump, chunk);
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.find("note") != std::string::npos) out.push_back(l);
    return out;
}

}  // namespace

TEST(WriteMidiInvalidEvent, ReportedOncePerReaderThenSkippedSilently) {
    fs::path dir = fs::path(TEST_TMP_DIR) / "writemidi_invalid";
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(invalidstyle().write((dir / "style.sty").string()));

    // One reader serves a whole extraction: the report comes with its first invalid event only. A
    // second reader (another extraction in the same process) reports again.
    for (int job = 0; job < 2; ++job) {
        StyleReader r;
        ASSERT_TRUE(r.open((dir / "style.sty").string(), 0, 0, 0));
        ASSERT_FALSE(r.invalideventreported());
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE("job " + std::to_string(job) + " run " + std::to_string(run));
            fs::path out = dir / ("run" + std::to_string(run) + ".mid");
            ASSERT_TRUE(r.choosevariant(0, 0));
            ASSERT_TRUE(r.read());
            testing::internal::CaptureStdout();
            bool ok = r.writemidi(out.string(), "i3");
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the engine never prints";
            EXPECT_TRUE(ok) << "the console way goes on and counts the variant";
            EXPECT_TRUE(r.invalideventreported());
            std::vector<std::string> notices;
            for (int i = 0; i < r.notices().count(); ++i) notices.push_back(r.notices().item(i));
            r.notices().clear();
            if (run == 0)
                EXPECT_EQ(notices, (std::vector<std::string>{"Error: invalid command 00 not processed",
                                                             "data bytes: 05 01 02 03"}));
            else
                EXPECT_TRUE(notices.empty()) << "reported only once per reader";
            std::vector<std::string> dump = dumpmidi(out.string());
            // The rest of the measure after the invalid event is left out, the next measure is kept.
            EXPECT_EQ(events(dump, 2), (std::vector<std::string>{"0 noteon 9 36 100", "20 noteoff 9 36 100",
                                                                 "768 noteon 9 40 100", "788 noteoff 9 40 100"}));
            // Perc meets its invalid event after the flag is set: skipped without a word.
            EXPECT_TRUE(events(dump, 3).empty());
        }
    }
}
