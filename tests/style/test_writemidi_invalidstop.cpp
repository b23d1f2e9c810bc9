// The desktop program's way with invalid track events: the first one stops the conversion with a
// message; later ones of the same reader (its flag is set by then) are skipped like in the console way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "style/StyleReader.h"
#include "support/StyleFixture.h"

namespace fs = std::filesystem;

TEST(WriteMidiInvalidEvent, FirstStopsTheConversionLaterOnesAreSkipped) {
    fs::path dir = fs::path(TEST_TMP_DIR) / "writemidi_invalidstop";
    fs::remove_all(dir);
    fs::create_directories(dir);
    StyleFixture f;
    f.settrack(0, 0, 0, 2, TrackBytes().measure().note(0, 100, 10, 36).raw(0, 0x00, 0, 0).note(48, 100, 10, 38).end());
    ASSERT_TRUE(f.write((dir / "style.sty").string()));

    fs::path first = dir / "v11.mid";
    StyleReader r;
    r.stoponinvalid_ = true;
    ASSERT_TRUE(r.open((dir / "style.sty").string(), 0, 0, 0));
    {
        ASSERT_TRUE(r.read());
        testing::internal::CaptureStdout();
        EXPECT_FALSE(r.writemidi(first.string(), "i3"));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the desktop way prints nothing";
        EXPECT_TRUE(r.messages().contains("one or more tracks are not valid"));
        EXPECT_EQ(r.notices().count(), 0);
        EXPECT_FALSE(fs::exists(first)) << "an unfinished file never appears under its name";
        for (const auto& entry : fs::directory_iterator(dir)) EXPECT_EQ(entry.path().filename(), "style.sty");
    }
    {
        ASSERT_TRUE(r.choosevariant(0, 0));
        ASSERT_TRUE(r.read());
        EXPECT_TRUE(r.writemidi(first.string(), "i3"));
        std::vector<std::string> lines = chunklines(dumpmidi(first.string()), 4);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
                  (std::vector<std::string>{"0 noteon 11 36 100", "20 noteoff 11 36 100"}));
    }
}
