// The live arranger through an injected input: chords in, moved notes out, sections by program change.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "arranger/LiveArranger.h"
#include "arranger/SongPlayer.h"
#include "support/ArrangerFixture.h"

namespace {

constexpr int drum = 0, bass = 2;

class RecordingOutput : public MidiOutput {
public:
    void send(const uint8_t* bytes, size_t length) override {
        std::lock_guard<std::mutex> lock(mutex_);
        sent_.emplace_back(bytes, bytes + length);
    }
    // Waits up to two seconds for a message; true when it came.
    bool waitfor(const std::vector<uint8_t>& message) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                for (const auto& m : sent_)
                    if (m == message) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // The keys of the note-ons on a channel, in the order sent.
    std::vector<int> keys(int channel) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<int> out;
        for (const auto& m : sent_)
            if (m.size() == 3 && m[0] == 0x90 + channel && m[2] > 0) out.push_back(m[1]);
        return out;
    }
    size_t count(const std::vector<uint8_t>& message) {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t n = 0;
        for (const auto& m : sent_) n += m == message ? 1 : 0;
        return n;
    }

private:
    std::mutex mutex_;
    std::vector<std::vector<uint8_t>> sent_;
};

void play(LiveArranger& live, std::initializer_list<uint8_t> bytes) {
    const std::vector<uint8_t> message(bytes);
    live.receive(message.data(), message.size());
}

}  // namespace

TEST(LiveArranger, AChordInMovedNotesOutAndSectionsByProgramChange) {
    StyleFixture f;
    f.header(0).tempo = 240 - 30;
    f.header(0).wrap = {7, 7, 7, 7};  // wrap 8
    f.header(0).retrigger = 1 << bass;
    f.settrack(0, 0, 0, bass, TrackBytes().measure().note(0, 100, 384, 36).end());
    f.settrack(0, 8, 0, drum, TrackBytes().measure().note(0, 100, 24, 49).end());
    f.settrack(0, 0, 0, drum, TrackBytes().measure().note(0, 100, 24, 36).end());
    const ArrangerStyle style = loadfixture(f, "live");
    RecordingOutput out;
    LiveArranger live(style, out, LiveSettings{});
    MessageList messages;
    ASSERT_TRUE(live.start(messages));

    // Nothing plays before the first chord; a melody key above the split goes through.
    play(live, {0x90, 72, 90});
    EXPECT_TRUE(out.waitfor({0x90, 72, 90}));
    EXPECT_FALSE(live.accompanying());
    // C E G below the split starts the accompaniment on C.
    play(live, {0x90, 48, 100});
    play(live, {0x90, 52, 100});
    EXPECT_FALSE(live.accompanying());
    play(live, {0x90, 55, 100});
    EXPECT_TRUE(out.waitfor({0x9B, 36, 100}));
    EXPECT_TRUE(live.accompanying());
    // A minor: the sounding Bass note is released and, retrigger on, struck again on A (9 from C is
    // taken downwards with wrap 8: A1).
    play(live, {0x80, 55, 0});
    play(live, {0x90, 45, 100});
    EXPECT_TRUE(out.waitfor({0x8B, 36, 100}));
    EXPECT_TRUE(out.waitfor({0x9B, 33, 100}));
    EXPECT_EQ(live.chord(), (Chord{9, 7, -1}));
    // Two keys are no chord: A minor stays.
    play(live, {0x80, 45, 0});
    play(live, {0x80, 52, 0});
    play(live, {0x90, 50, 100});
    EXPECT_EQ(live.chord(), (Chord{9, 7, -1}));
    // Program 8 asks for Fill1 at the next bar line: its crash comes, then Var1 again with its kick.
    play(live, {0xC0, 8});
    EXPECT_TRUE(out.waitfor({0x99, 49, 100}));
    const size_t kicks = out.count({0x99, 36, 100});
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (out.count({0x99, 36, 100}) == kicks && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GT(out.count({0x99, 36, 100}), kicks);
    EXPECT_EQ(live.section(), 0);
    live.stop();
    EXPECT_FALSE(live.accompanying());
}

TEST(SongPlayer, ASplicedTailTakesOverAtItsBar) {
    // Var1 strikes key 41 on each bar, Fill1 key 42; at 960 beats per minute a bar lasts 0.25 s.
    StyleFixture f;
    f.settrack(0, 0, 0, drum, TrackBytes().measure().note(0, 100, 24, 41).end());
    f.settrack(0, 8, 0, drum, TrackBytes().measure().note(0, 100, 24, 42).end());
    const ArrangerStyle style = loadfixture(f, "splice");
    ChordChart chart;
    MessageList messages;
    ASSERT_TRUE(parsechart("Var1 | C | C | C | C", chart, messages));
    SongPlan plan;
    ASSERT_TRUE(plansong(chart, style, plan, messages));
    ArrangedSong song;
    rendersong(style, plan, 960, song);
    RecordingOutput out;
    SongPlayer player;
    ASSERT_TRUE(player.start(song, out, messages));
    // During the first bar, Fill1 is asked for from bar 2 on.
    SongPlan tailplan;
    ASSERT_TRUE(plansong(restofsong(plan, 2, 8), style, tailplan, messages));
    auto tail = std::make_unique<ArrangedSong>();
    rendersong(style, tailplan, 960, *tail);
    const uint64_t at = Arranger(style, 960).microsecondof(2 * 768);
    shiftsong(*tail, 2 * 768, at);
    player.splice(std::move(tail), 2 * 768, at);
    ASSERT_TRUE(player.wait(std::chrono::seconds(5)));
    EXPECT_EQ(out.keys(9), (std::vector<int>{41, 41, 42, 41}));
}
