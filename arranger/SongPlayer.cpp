/*
 * Sends a song's timed messages to a MIDI output from a thread that start() launches and stop()
 * joins. The thread sleeps on changed_ until a message is due; stop() and splice() set their flags
 * under mutex_ and wake it. A splice waits in pending_ until the thread reaches its tick, then
 * becomes the song being played.
 */
#include "arranger/SongPlayer.h"

#include "player/SoundingNotes.h"
#include "player/StartThread.h"
#include "text/Texts.h"

SongPlayer::~SongPlayer() {
    stop();
}

bool SongPlayer::start(const ArrangedSong& song, MidiOutput& output, MessageList& messages) {
    if (running_.load()) {
        messages.add(Texts::text("arranger.msg.songbusy"));
        return false;
    }
    // A song that ended by itself leaves its thread joinable, and assigning a new thread over a
    // joinable one would terminate the program.
    if (thread_.joinable()) thread_.join();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = false;
        finished_ = false;
        pending_.reset();
        splicearrived_ = false;
    }
    // Set before the thread exists: play() clears it at its end, and a very short song could
    // otherwise be marked running after it finished.
    running_ = true;
    position_ = 0;
    tail_.reset();
    if (startthread(
            thread_, [this, &song, &output] { play(song, output); }, "player.msg.nothread", messages))
        return true;
    running_ = false;
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
    return false;
}

void SongPlayer::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool SongPlayer::wait(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return finished_; });
}

void SongPlayer::splice(std::unique_ptr<ArrangedSong> tail, uint32_t from, uint64_t frommicrosecond) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = std::move(tail);
        pendingtick_ = from;
        pendingmicrosecond_ = frommicrosecond;
        splicearrived_ = true;
    }
    changed_.notify_all();
}

void SongPlayer::play(const ArrangedSong& song, MidiOutput& output) {
    const auto origin = std::chrono::steady_clock::now();
    SoundingNotes sounding;
    // Waits until `deadline`; false when stop() or a new splice came first (`stopped` tells which).
    bool stopped = false;
    auto waituntil = [this, &stopped](std::chrono::steady_clock::time_point deadline) {
        std::unique_lock<std::mutex> lock(mutex_);
        const bool woken = changed_.wait_until(lock, deadline, [this] { return stopping_ || splicearrived_; });
        stopped = stopping_;
        // Cleared so that the next wait sleeps again; the splice itself stays in pending_.
        splicearrived_ = false;
        return !woken;
    };
    auto at = [origin](uint64_t microsecond) { return origin + std::chrono::microseconds(microsecond); };
    const ArrangedSong* current = &song;
    size_t index = 0;
    while (!stopped) {
        const TimedMessage* next = index < current->messages.size() ? &current->messages[index] : nullptr;
        bool splicing = false;
        uint64_t splicemicrosecond = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // With a splice at tick 1920, a message at 1919 still goes out and one at 1920 gives
            // way to the tail.
            if (pending_ && (next == nullptr || next->unit >= pendingtick_)) {
                splicing = true;
                splicemicrosecond = pendingmicrosecond_;
            }
        }
        if (splicing) {
            if (!waituntil(at(splicemicrosecond))) continue;
            sounding.release(output);
            std::lock_guard<std::mutex> lock(mutex_);
            tail_ = std::move(pending_);
            // The move above freed any earlier tail, which current may have pointed into.
            current = tail_.get();
            index = 0;
            continue;
        }
        if (next == nullptr) {
            // The song lasts beyond its last message, and a splice can still take over during that
            // rest.
            if (waituntil(at(current->microseconds))) break;
            continue;
        }
        if (!waituntil(at(next->microsecond))) continue;
        position_ = next->unit;
        output.send(next->bytes.data(), next->bytes.size());
        sounding.sent(next->bytes.data(), next->bytes.size());
        ++index;
    }
    // Notes are released before finished_ is set, since the output is borrowed only until wait()
    // returns true.
    sounding.release(output);
    running_ = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
        pending_.reset();
    }
    changed_.notify_all();
}
