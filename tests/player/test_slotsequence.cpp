// A variant heard straight from its style slot: converted into memory, it is the very file extracting
// it writes, and playing it sends what playing the extracted file sends.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "keyboard/ResourcePath.h"
#include "player/LoopPlayer.h"
#include "player/VariantSequence.h"
#include "style/StyleReader.h"
#include "support/PlayerFiles.h"
#include "support/ProgramRun.h"
#include "support/StyleFixture.h"

namespace {

// Checks that a variant converted in memory from its style slot matches the one extracted to a
// file, at three levels: the MIDI bytes, the loaded VariantSequence and the messages a LoopPlayer
// sends. The styles are the demo and one that richstyle generates with many kinds of track
// content. The SlotSequence fixture sets the resource path before each test, as the "gm"
// conversion depends on it. The last test covers slots that cannot be loaded.
std::vector<uint8_t> filebytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sizes are compared first, which keeps the indexing of b in range. Events must agree in time,
// unit and bytes, grid entries in unit and time, and then the loop length, names and key are
// compared.
bool samesequence(const VariantSequence& a, const VariantSequence& b) {
    if (a.events().size() != b.events().size() || a.grid().size() != b.grid().size()) return false;
    for (size_t i = 0; i < a.events().size(); ++i) {
        const TimedMessage& x = a.events()[i];
        const TimedMessage& y = b.events()[i];
        if (x.microsecond != y.microsecond || x.unit != y.unit || x.bytes != y.bytes) return false;
    }
    for (size_t i = 0; i < a.grid().size(); ++i)
        if (a.grid()[i].unit != b.grid()[i].unit || a.grid()[i].microsecond != b.grid()[i].microsecond) return false;
    return a.loopmicroseconds() == b.loopmicroseconds() && a.stylename() == b.stylename() &&
           a.variantname() == b.variantname() && a.keycode() == b.keycode();
}

// Keeps a copy of each message in the order of sending, without its time, so comparing two records
// checks content and order only. The lock lets the player send from another thread while a test
// reads, and sent returns a copy so that the caller holds no reference into the guarded list.
class RecordingOutput : public MidiOutput {
public:
    void send(const uint8_t* bytes, size_t length) override {
        std::lock_guard<std::mutex> lock(mutex_);
        sent_.emplace_back(bytes, bytes + length);
    }
    std::vector<std::vector<uint8_t>> sent() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return sent_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::vector<uint8_t>> sent_;
};

// The record is read after wait has returned, so that it is complete; a player still running after
// 30 seconds fails the test instead of hanging it. The output is declared before the player and is
// therefore destroyed after it, so it outlives its user.
std::vector<std::vector<uint8_t>> playonce(const VariantSequence& sequence) {
    RecordingOutput output;
    LoopPlayer player;
    MessageList messages;
    EXPECT_TRUE(player.start(sequence, output, 1, messages));
    EXPECT_TRUE(player.wait(std::chrono::seconds(30)));
    return output.sent();
}

// A slot of every kind of content the reader decodes: notes across barlines, a pattern reference, a
// meter change, controllers, programs, bends and pressures; an invalid event on the Bass track.
StyleFixture richstyle() {
    StyleFixture f;
    f.setname(1, "Rich");
    f.header(1).tempo = 200;
    TrackBytes pattern;
    pattern.measure(18).note(96, 80, 48, 38).control(10, 11, 90).end();
    f.setpattern(1, 3, pattern, 18);
    // The leading 1, 1, 2 are slot, variation and chord variation, the same three that the playing
    // test passes to loadslot. The reference names pattern 3, stored just above.
    f.settrack(1, 1, 2, 0, TrackBytes().measure(19).note(0, 100, 24, 36).reference(3, 0xC0, 18).end());
    f.settrack(1, 1, 2, 1,
               TrackBytes().measure(19).program(0, 5, 0).bend(20, 9000).measure(18).note(144, 60, 510, 70).end());
    f.settrack(1, 1, 2, 2,
               TrackBytes().measure(19).note(288, 90, 510, 40).raw(0xF5, 1, 2, 3).measure(18).pressure(4, 30).end());
    f.settrack(1, 1, 2, 4, TrackBytes().measure(19).polypressure(8, 60, 20).note(12, 64, 200, 60).measure(18).end());
    return f;
}

// The keyboard descriptions where the programs find them, so the "gm" conversion writes its set-up
// messages in the test as in outwove.
class SlotSequence : public ::testing::Test {
protected:
    void SetUp() override { setresourcepath(std::string(RESOURCE_DIR) + "/slotsequence"); }
    // The path is set outside the fixture object and would otherwise carry over into later tests
    // of the same process.
    void TearDown() override { setresourcepath(""); }
};

}  // namespace

TEST_F(SlotSequence, MemoryConversionIsTheExtractedFileForEveryVariantOfTheDemoAndAGeneratedStyle) {
    const std::string dir = scratchdir("slotsequence");
    ASSERT_TRUE(richstyle().write(dir + "/rich.sty"));
    const std::string styles[] = {std::string(RESOURCE_DIR) + "/demo.sty", dir + "/rich.sty"};
    int compared = 0;
    for (const std::string& style : styles) {
        for (int slot = 0; slot < styleslots; ++slot) {
            for (int index = 0; index < stylevariants; ++index) {
                const int variation = indexvariation(index);
                const int cv = indexchordvariation(index);
                SCOPED_TRACE(style + " slot " + std::to_string(slot) + " " + variantname(variation, cv));
                StyleReader reader;
                ASSERT_TRUE(reader.open(style, slot, variation, cv));
                // A failed read is accepted only for an empty variant; any other reason stops the
                // test.
                if (!reader.read()) {
                    ASSERT_TRUE(reader.isempty());
                    continue;
                }
                const std::string path = dir + "/v.mid";
                // Each variant is written to the same path, so the file of the one before is
                // removed first; otherwise its bytes could be taken for this conversion's result.
                std::remove(path.c_str());
                ASSERT_TRUE(reader.writemidi(path, "gm"));
                std::vector<uint8_t> memory;
                ASSERT_TRUE(reader.writemidi(memory, "gm"));
                // The reader's answer must agree with the buffer: it reports a written file
                // exactly when the memory conversion produced bytes.
                EXPECT_EQ(reader.wrotefile(), !memory.empty());
                if (memory.empty()) continue;  // a variant without measures has no file either
                EXPECT_EQ(memory, filebytes(path));

                VariantSequence fromfile;
                VariantSequence fromslot;
                MessageList messages;
                ASSERT_TRUE(fromfile.load(path, messages));
                ASSERT_TRUE(fromslot.loadslot(style, slot, variation, cv, "gm", messages))
                    << (messages.count() ? messages.item(0) : "");
                EXPECT_TRUE(samesequence(fromfile, fromslot));
                // One slot adds at most stylevariants to this count, so the final check for more
                // than that proves that at least two slots were compared.
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, stylevariants);  // the demo's slots and the generated one were really compared
}

TEST_F(SlotSequence, PlayingFromTheSlotSendsWhatPlayingTheExtractedFileSends) {
    const std::string dir = scratchdir("slotplaying");
    ASSERT_TRUE(richstyle().write(dir + "/rich.sty"));
    // Slot 1 is extracted with the prefix x_, and variantcode(1, 2) supplies the rest of the name
    // for the variant that richstyle fills.
    const ProgramRun run = runprogram("outwove", {"-midi", "gm", "-output", "x_", "rich.sty", "1"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string variantfile = dir + "/x_" + variantcode(1, 2) + ".mid";

    VariantSequence fromfile;
    VariantSequence fromslot;
    MessageList messages;
    ASSERT_TRUE(fromfile.load(variantfile, messages)) << variantfile;
    ASSERT_TRUE(fromslot.loadslot(dir + "/rich.sty", 1, 1, 2, "gm", messages));
    const auto heardfromfile = playonce(fromfile);
    const auto heardfromslot = playonce(fromslot);
    // Two silent players would also compare equal, so at least one message must have been sent.
    EXPECT_FALSE(heardfromslot.empty());
    EXPECT_EQ(heardfromslot, heardfromfile);
}

TEST_F(SlotSequence, ASlotThatCannotBePlayedSaysWhy) {
    const std::string dir = scratchdir("slotrefused");
    ASSERT_TRUE(richstyle().write(dir + "/rich.sty"));
    ASSERT_TRUE(StyleFixture::writefile(dir + "/text.sty", std::vector<uint8_t>(300, 'x')));
    struct Case {
        const char* name;
        std::string path;
        int slot;
    };
    // richstyle fills only slot 1, which leaves slot 0 empty; text.sty is 300 times the letter x,
    // and none.sty is never written.
    const Case cases[] = {
        {"empty slot", dir + "/rich.sty", 0},
        {"not a style file", dir + "/text.sty", 0},
        {"missing file", dir + "/none.sty", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VariantSequence sequence;
        MessageList messages;
        EXPECT_FALSE(sequence.loadslot(c.path, c.slot, 1, 1, "gm", messages));
        EXPECT_GT(messages.count(), 0);
        // A refused load must leave no events behind that could still be played.
        EXPECT_TRUE(sequence.events().empty());
    }
}
