#pragma once
// Plays an arranged song on an output in real time, on a thread of its own, every message at its time
// by a steady clock; stopping releases every note it started. The song and the output are borrowed
// until the playing has ended (stop(), a wait() that returned true, or the destructor).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "arranger/SongPlan.h"
#include "base/MessageList.h"
#include "player/MidiOutput.h"

class SongPlayer {
public:
    SongPlayer() = default;
    ~SongPlayer();
    SongPlayer(const SongPlayer&) = delete;
    SongPlayer& operator=(const SongPlayer&) = delete;

    bool start(const ArrangedSong& song, MidiOutput& output, MessageList& messages);
    void stop();
    // True when the song has ended, by itself or through stop(), within `timeout`.
    bool wait(std::chrono::milliseconds timeout);
    bool playing() const { return running_.load(); }
    // From tick `from` on, the player plays `tail` (a song shifted to its place, shiftsong()) instead
    // of the rest of what it plays; the notes sounding there are released. A later splice before that
    // tick replaces this one. May be called from any thread while it plays.
    void splice(std::unique_ptr<ArrangedSong> tail, uint32_t from, uint64_t frommicrosecond);
    // Where the song is, in ticks.
    uint32_t position() const { return position_.load(); }

private:
    void play(const ArrangedSong& song, MidiOutput& output);

    std::mutex mutex_;  // stopping_, finished_ and the splice waiting
    std::condition_variable changed_;
    bool stopping_ = false;
    std::unique_ptr<ArrangedSong> pending_;
    uint32_t pendingtick_ = 0;
    uint64_t pendingmicrosecond_ = 0;
    bool splicearrived_ = false;
    // The song played since the last splice; the player's thread's own.
    std::unique_ptr<ArrangedSong> tail_;
    bool finished_ = true;
    std::atomic<bool> running_{false};
    std::atomic<uint32_t> position_{0};
    std::thread thread_;
};
