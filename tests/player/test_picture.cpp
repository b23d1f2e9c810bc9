// The picture of a variant: notes where the variant has them, its grid, name, key and length; the same
// picture from the variant file and straight from the style slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/VariantPicture.h"
#include "style/StyleReader.h"
#include "support/PlayerFiles.h"
#include "support/ProgramRun.h"
#include "support/StyleFixture.h"

namespace {

std::string describe(const PictureNote& n) {
    return trackname(n.track) + " " + std::to_string(n.start) + "+" + std::to_string(n.length) + " key " +
           std::to_string(n.key) + " velocity " + std::to_string(n.velocity);
}

std::vector<std::string> described(const VariantPicture& p) {
    std::vector<std::string> lines;
    for (const PictureNote& n : p.notes()) lines.push_back(describe(n));
    return lines;
}

std::vector<std::string> griddescribed(const VariantPicture& p) {
    std::vector<std::string> lines;
    for (const GridMeasure& m : p.grid())
        lines.push_back(std::to_string(m.unit) + " " + std::to_string(m.numerator) + "/" +
                        std::to_string(m.denominator) + " " + std::to_string(m.length) + " " +
                        std::to_string(m.microsecond));
    return lines;
}

}  // namespace

TEST(VariantPicture, NotesWhereTheStyleHasThemWithPiecesJoinedAndPatternsResolved) {
    // Var1 CV2 of slot 0: measure 0 in 4/4 holds a Drum note and the start of a Bass note that runs on;
    // measure 1 in 3/4 is borrowed from pattern 5 on the Drum track and holds the Bass note's end; the
    // Perc track's one note in measure 1 has no end, so it lasts to the end of the variant.
    StyleFixture f;
    f.setname(0, "Picture");
    f.header(0).tempo = 120 - 30;
    f.header(0).variantkey[1] = 19;  // A minor
    TrackBytes pattern;
    pattern.measure(18).note(96, 80, 48, 38).end();
    f.setpattern(0, 5, pattern, 18);
    f.settrack(0, 0, 1, 0, TrackBytes().measure(19).note(0, 100, 24, 36).reference(5, 0xC0, 18).end());
    f.settrack(0, 0, 1, 1, TrackBytes().measure(19).measure(18).note(144, 60, 510, 70).end());
    f.settrack(0, 0, 1, 2, TrackBytes().measure(19).note(288, 90, 510, 40).measure(18).note(510, 90, 96, 40).end());
    const std::string dir = scratchdir("picture");
    ASSERT_TRUE(f.write(dir + "/p.sty"));
    StyleReader reader;
    ASSERT_TRUE(reader.open(dir + "/p.sty", 0, 0, 1));
    ASSERT_TRUE(reader.read());

    VariantPicture picture;
    picture.fromstyle(reader);
    EXPECT_EQ(picture.variantname(), "Var1 CV2");
    EXPECT_EQ(picture.stylename(), "Picture");
    EXPECT_EQ(picture.keycode(), 19);
    EXPECT_EQ(picture.unitsperbeat(), 192);
    EXPECT_EQ(picture.measures(), 2);
    EXPECT_EQ(picture.length(), 768u + 576u);
    EXPECT_EQ(picture.microseconds(), 3500000u);  // seven quarters at 120 beats per minute
    const std::vector<std::string> grid = {"0 4/4 768 0", "768 3/4 576 2000000"};
    EXPECT_EQ(griddescribed(picture), grid);
    const std::vector<uint32_t> beats = {0, 192, 384, 576, 768, 960, 1152, 1344};
    EXPECT_EQ(picture.beats(), beats);
    // Style units are doubled into ticks; velocities are stored even.
    const std::vector<std::string> notes = {
        "Drum 0+48 key 36 velocity 100",
        "Bass 576+384 key 40 velocity 90",
        "Drum 960+96 key 38 velocity 80",
        "Perc 1056+288 key 70 velocity 60",
    };
    EXPECT_EQ(described(picture), notes);
    int low = 0, high = 0;
    ASSERT_TRUE(picture.keyrange(-1, low, high));
    EXPECT_EQ(low, 36);
    EXPECT_EQ(high, 70);
    EXPECT_FALSE(picture.keyrange(3, low, high));

    // The variant file of the same variant gives the same picture.
    ASSERT_TRUE(reader.writemidi(dir + "/p.mid", "gm"));
    VariantPicture fromfile;
    MessageList messages;
    ASSERT_TRUE(fromfile.load(dir + "/p.mid", messages));
    EXPECT_EQ(described(fromfile), notes);
    EXPECT_EQ(griddescribed(fromfile), grid);
    EXPECT_EQ(fromfile.variantname(), "Var1 CV2");
    EXPECT_EQ(fromfile.keycode(), 19);
}

TEST(VariantPicture, NotesWhereTheFileHasThem) {
    SmallMidi f(96);
    f.meter(0, 6, 8).tempo(0, 600000).text(0, 0, 1, "Fill1 CV1");
    f.note(1, 9, 0, 12, 36, 127);
    f.note(2, 12, 100, 44, 72, 30);  // Acc1
    f.note(3, 0, 50, 10, 60, 99);    // channel 1: no track, not in the picture
    f.event(2, 3, {0x8C, 50, 20});   // a stop without a start begins at 0
    const std::string path = scratchdir("file") + "/f.mid";
    ASSERT_TRUE(f.write(path));
    VariantPicture p;
    MessageList messages;
    ASSERT_TRUE(p.load(path, messages));
    EXPECT_EQ(p.unitsperbeat(), 96);
    EXPECT_EQ(p.measures(), 1);
    EXPECT_EQ(p.length(), 288u);
    EXPECT_EQ(p.variantname(), "Fill1 CV1");
    EXPECT_EQ(p.keycode(), -1);
    const std::vector<std::string> notes = {"Drum 0+12 key 36 velocity 127", "Acc1 0+3 key 50 velocity 20",
                                            "Acc1 100+44 key 72 velocity 30"};
    EXPECT_EQ(described(p), notes);
    EXPECT_EQ(p.beats().size(), 7u);  // six eighths and the end

    MessageList refused;
    EXPECT_FALSE(p.load(path + ".missing", refused));
    EXPECT_EQ(refused.count(), 1);
    EXPECT_TRUE(p.notes().empty());
}

TEST(VariantPicture, EveryDemoVariantLooksTheSameFromItsFileAndFromTheSlot) {
    const std::string dir = scratchdir("demo");
    const std::string prefix = demovariants(dir);
    ASSERT_FALSE(prefix.empty());
    for (int index = 0; index < stylevariants; ++index) {
        const int v = indexvariation(index);
        const int c = indexchordvariation(index);
        SCOPED_TRACE(variantname(v, c));
        StyleReader reader;
        ASSERT_TRUE(reader.open(std::string(RESOURCE_DIR) + "/demo.sty", 0, v, c));
        ASSERT_TRUE(reader.read());
        VariantPicture fromslot;
        fromslot.fromstyle(reader);
        VariantPicture fromfile;
        MessageList messages;
        ASSERT_TRUE(fromfile.load(prefix + variantcode(v, c) + ".mid", messages));
        EXPECT_FALSE(fromslot.notes().empty());
        EXPECT_EQ(described(fromfile), described(fromslot));
        EXPECT_EQ(griddescribed(fromfile), griddescribed(fromslot));
        EXPECT_EQ(fromfile.length(), fromslot.length());
        EXPECT_EQ(fromfile.microseconds(), fromslot.microseconds());
        EXPECT_EQ(fromfile.variantname(), fromslot.variantname());
        EXPECT_EQ(fromfile.stylename(), fromslot.stylename());
        EXPECT_EQ(fromfile.keycode(), fromslot.keycode());
    }
}
