#include "arranger/SongPlayer.h"

#include <system_error>

#include "player/SoundingNotes.h"

SongPlayer::~SongPlayer() {
    stop();
}

bool SongPlayer::start(const ArrangedSong& song, MidiOutput& output, MessageList& messages) {
    if (running_.load()) {
        messages.add("the song is playing already");
        return false;
    }
    if (thread_.joinable()) thread_.join();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = false;
        finished_ = false;
    }
    running_ = true;
    position_ = 0;
    // The thread library reports a failed start only by throwing; it is turned into a message here.
    try {
        thread_ = std::thread([this, &song, &output] { play(song, output); });
    } catch (const std::system_error& error) {
        running_ = false;
        std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
        messages.add(std::string("the player cannot start its thread: ") + error.what());
        return false;
    }
    return true;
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

void SongPlayer::play(const ArrangedSong& song, MidiOutput& output) {
    const auto origin = std::chrono::steady_clock::now();
    SoundingNotes sounding;
    auto waituntil = [this](std::chrono::steady_clock::time_point deadline) {
        std::unique_lock<std::mutex> lock(mutex_);
        return !changed_.wait_until(lock, deadline, [this] { return stopping_; });
    };
    bool stopped = false;
    for (const TimedMessage& m : song.messages) {
        if (!waituntil(origin + std::chrono::microseconds(m.microsecond))) {
            stopped = true;
            break;
        }
        position_ = m.unit;
        output.send(m.bytes.data(), m.bytes.size());
        sounding.sent(m.bytes.data(), m.bytes.size());
    }
    if (!stopped) waituntil(origin + std::chrono::microseconds(song.microseconds));
    sounding.release(output);
    running_ = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
    }
    changed_.notify_all();
}
