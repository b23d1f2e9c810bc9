// The real-time player on an output that only records: order, loops, stopping from another thread, and
// no note left sounding. Times are only checked from below (a message never comes early), since a
// loaded machine may make it late.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "player/LoopPlayer.h"
#include "support/PlayerFiles.h"
#include "support/ProgramRun.h"

namespace {

using Clock = std::chrono::steady_clock;

class RecordingOutput : public MidiOutput {
public:
    struct Sent {
        Clock::time_point at;
        std::vector<uint8_t> bytes;
    };
    void send(const uint8_t* bytes, size_t length) override {
        std::lock_guard<std::mutex> lock(mutex_);
        sent_.push_back(Sent{Clock::now(), std::vector<uint8_t>(bytes, bytes + length)});
    }
    std::vector<Sent> sent() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return sent_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Sent> sent_;
};

// Note-ons without their note-off, per channel and key, in what was sent.
std::map<std::pair<int, int>, int> stillsounding(const std::vector<RecordingOutput::Sent>& sent) {
    std::map<std::pair<int, int>, int> count;
    for (const auto& s : sent) {
        if (s.bytes.size() < 3) continue;
        const int kind = s.bytes[0] & 0xF0;
        const auto key = std::make_pair(s.bytes[0] & 0x0F, int(s.bytes[1]));
        if (kind == 0x90 && s.bytes[2] > 0) ++count[key];
        // A note-off for a note not sounding (the end of a note of the loop before) changes nothing.
        if ((kind == 0x80 || (kind == 0x90 && s.bytes[2] == 0)) && count[key] > 0) --count[key];
    }
    for (auto it = count.begin(); it != count.end();) it = it->second == 0 ? count.erase(it) : std::next(it);
    return count;
}

// One 4/4 measure at 1200 beats per minute: a loop of 200 ms. A note on Drum and one on Bass that runs
// over the loop's end (its note-off comes early in the next loop, as a style's tied note does).
VariantSequence shortloop() {
    SmallMidi f;
    f.meter(0, 4, 4).tempo(0, 50000);
    f.note(1, 9, 0, 96, 36, 100);
    f.event(2, 0, {0x8B, 40, 0});     // the end of the note begun in the loop before
    f.event(2, 600, {0x9B, 40, 90});  // begins near the loop's end, stopped in the next loop
    f.text(0, 768, 6, "end-track");
    const std::string path = scratchdir("loop") + "/loop.mid";
    EXPECT_TRUE(f.write(path));
    VariantSequence s;
    MessageList messages;
    EXPECT_TRUE(s.load(path, messages));
    return s;
}

}  // namespace

TEST(LoopPlayer, PlaysEachMessageOfEveryLoopInOrderAndNeverEarly) {
    const VariantSequence sequence = shortloop();
    ASSERT_EQ(sequence.loopmicroseconds(), 200000u);
    RecordingOutput output;
    LoopPlayer player;
    MessageList messages;
    const auto start = Clock::now();
    ASSERT_TRUE(player.start(sequence, output, 3, messages));
    player.wait();
    const auto end = Clock::now();
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(player.loopsplayed(), 3u);
    EXPECT_GE(end - start, std::chrono::microseconds(3 * 200000));

    const auto sent = output.sent();
    const auto& events = sequence.events();
    ASSERT_GE(sent.size(), 3 * events.size());
    for (size_t loop = 0; loop < 3; ++loop) {
        for (size_t i = 0; i < events.size(); ++i) {
            const auto& s = sent[loop * events.size() + i];
            EXPECT_EQ(s.bytes, events[i].bytes) << "loop " << loop << " message " << i;
            const auto due = start + std::chrono::microseconds(loop * 200000 + events[i].microsecond);
            EXPECT_GE(s.at, due) << "loop " << loop << " message " << i << " came early";
        }
    }
    // The Bass note begun at the end of the last loop is released when the playing ends.
    EXPECT_TRUE(stillsounding(sent).empty());
}

TEST(LoopPlayer, StopFromAnotherThreadEndsPlayingWithoutLeavingNotes) {
    const VariantSequence sequence = shortloop();
    RecordingOutput output;
    LoopPlayer player;
    MessageList messages;
    ASSERT_TRUE(player.start(sequence, output, 0, messages));
    EXPECT_TRUE(player.playing());
    MessageList again;
    EXPECT_FALSE(player.start(sequence, output, 1, again));
    ASSERT_EQ(again.count(), 1);
    EXPECT_EQ(std::string(again.item(0)), "the player is playing already");
    while (player.loopsplayed() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(player.wait(std::chrono::milliseconds(0)));
    std::thread stopper([&player] { player.stop(); });
    stopper.join();
    EXPECT_TRUE(player.wait(std::chrono::milliseconds(0)));
    EXPECT_FALSE(player.playing());
    const auto sent = output.sent();
    EXPECT_TRUE(stillsounding(sent).empty());
    // After the notes, sustain and all notes are released on each channel used.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent.back().bytes, (std::vector<uint8_t>{0xBB, 123, 0}));
    player.stop();  // a second stop does nothing

    // The player can play again once stopped.
    RecordingOutput second;
    ASSERT_TRUE(player.start(sequence, second, 1, messages));
    player.wait();
    EXPECT_GE(second.sent().size(), sequence.events().size());
}

TEST(LoopPlayer, DestroyingAPlayingPlayerStopsIt) {
    const VariantSequence sequence = shortloop();
    RecordingOutput output;
    {
        LoopPlayer player;
        MessageList messages;
        ASSERT_TRUE(player.start(sequence, output, 0, messages));
    }
    EXPECT_TRUE(stillsounding(output.sent()).empty());
}
