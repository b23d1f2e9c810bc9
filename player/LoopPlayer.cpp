/*
 * Runs the timed playing on a worker thread and lets other threads stop it or wait for its end.
 * The worker takes messages from a LoopSchedule, sleeps until each is due, sends it and tells
 * SoundingNotes, which releases what still sounds at the end. Stop requests and the end travel as
 * two flags under mutex_, announced through one condition variable; control_ keeps start() and
 * stop() from handling the thread at once.
 */
#include "player/LoopPlayer.h"

#include "player/LoopSchedule.h"
#include "player/SoundingNotes.h"
#include "player/StartThread.h"
#include "text/Texts.h"

LoopPlayer::~LoopPlayer() {
    stop();
}

bool LoopPlayer::start(const VariantSequence& sequence, MidiOutput& output, int loops, MessageList& messages) {
    std::lock_guard<std::mutex> control(control_);
    if (running_.load()) {
        messages.add(Texts::text("player.msg.busy"));
        return false;
    }
    if (thread_.joinable()) thread_.join();  // an earlier playing that ended by itself
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = false;
        finished_ = false;
    }
    loopsplayed_ = 0;
    // Set before the thread exists: a very short playing could otherwise clear it first and leave
    // it true for good.
    running_ = true;
    if (startthread(
            thread_, [this, &sequence, &output, loops] { play(sequence, output, loops); }, "player.msg.nothread",
            messages))
        return true;
    running_ = false;
    std::lock_guard<std::mutex> lock(mutex_);
    // Without this, a wait() after the failed start would block forever.
    finished_ = true;
    return false;
}

void LoopPlayer::stop() {
    std::lock_guard<std::mutex> control(control_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    // Both the worker and callers of wait() may sleep on this variable, so all are woken. The
    // worker never takes control_, so joining while holding it cannot deadlock.
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool LoopPlayer::wait(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return finished_; });
}

void LoopPlayer::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return finished_; });
}

bool LoopPlayer::waituntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(mutex_);
    // wait_until may wake early; the predicate and the deadline decide.
    return !changed_.wait_until(lock, deadline, [this] { return stopping_; });
}

void LoopPlayer::waitstopped() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return stopping_; });
}

void LoopPlayer::play(const VariantSequence& sequence, MidiOutput& output, int loops) {
    const auto origin = std::chrono::steady_clock::now();
    // Deadlines count from one origin, so a late wake-up does not delay later messages: with loops
    // of 2000000 microseconds, a message at 500000 in loop 3 is due at 6500000.
    auto at = [origin](uint64_t microsecond) { return origin + std::chrono::microseconds(microsecond); };
    LoopSchedule schedule(sequence, loops);
    SoundingNotes sounding;
    bool stopped = false;
    uint64_t microsecond = 0;
    while (const TimedMessage* message = schedule.next(microsecond)) {
        if (schedule.loop() > loopsplayed_.load()) loopsplayed_ = schedule.loop();
        if (!waituntil(at(microsecond))) {
            stopped = true;
            break;
        }
        output.send(message->bytes.data(), message->bytes.size());
        sounding.sent(message->bytes.data(), message->bytes.size());
    }
    // The last loop lasts to its end even when its last message comes earlier; a sequence without any
    // message plays silence until stopped.
    if (!stopped) {
        if (loops > 0)
            stopped = !waituntil(at(schedule.endof(static_cast<uint64_t>(loops))));
        else
            waitstopped();
        if (!stopped && loops > 0) loopsplayed_ = static_cast<uint64_t>(loops);
    }
    // Must precede finished_, since a caller whose wait() returns may then destroy the output.
    sounding.release(output);
    running_ = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
    }
    changed_.notify_all();
}
