#pragma once
// Plays a variant in a loop, as the keyboard plays a variation, on a thread of its own: every message
// at its time by a steady clock, loop after loop, until the loops are done or stop() is called. When
// it ends, every note it started is released.
//
// The sequence and the output are borrowed: both must stay until the playing has ended (stop(), a
// wait() that returned true, or the destructor). stop(), wait(), playing() and loopsplayed() may be
// called from any thread; start() and the destructor from one controlling thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "base/MessageList.h"
#include "player/MidiOutput.h"
#include "player/VariantSequence.h"

class LoopPlayer {
public:
    LoopPlayer() = default;
    ~LoopPlayer();
    LoopPlayer(const LoopPlayer&) = delete;
    LoopPlayer& operator=(const LoopPlayer&) = delete;

    // Starts playing `loops` loops (0: until stopped). False, with a message, when it plays already
    // or the thread cannot be started.
    bool start(const VariantSequence& sequence, MidiOutput& output, int loops, MessageList& messages);
    // Ends the playing and returns once the notes are released and the thread has ended; nothing
    // happens when it is not playing.
    void stop();
    // Waits until the playing has ended by itself or through stop(), at most `timeout`; true when it has.
    bool wait(std::chrono::milliseconds timeout);
    // Waits without limit (loops 0 ends only through stop() from another thread).
    void wait();
    bool playing() const { return running_.load(); }
    // Loops played to their end so far.
    uint64_t loopsplayed() const { return loopsplayed_.load(); }

private:
    void play(const VariantSequence& sequence, MidiOutput& output, int loops);
    // Waits until the steady clock reaches `deadline`; false when stop() came first.
    bool waituntil(std::chrono::steady_clock::time_point deadline);
    void waitstopped();

    std::mutex control_;  // start() and stop() against each other
    std::mutex mutex_;    // stopping_ and finished_
    std::condition_variable changed_;
    bool stopping_ = false;
    bool finished_ = true;
    std::atomic<bool> running_{false};
    std::atomic<uint64_t> loopsplayed_{0};
    std::thread thread_;
};
