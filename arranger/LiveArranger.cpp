/*
 * Plays a style in real time from keyboard input. receive() and request() run on their callers'
 * threads and queue a Request under mutex_; the player thread in run() swaps the queue out, acts
 * on it in handle() and then plays the ticks that are due through playtick(). arranger_ exists
 * just while the accompaniment runs, so null means waiting for a start. The public getters read
 * copies that the player thread refreshes under mutex_, while output is sent with the mutex free.
 */
#include "arranger/LiveArranger.h"

#include "player/SoundingNotes.h"
#include "player/StartThread.h"
#include "text/Texts.h"

namespace {

constexpr int noteoff = 0x80;
constexpr int noteon = 0x90;
constexpr int programchange = 0xC0;

bool ismain(int variation) {
    return variation >= 0 && variation < mainvariations;
}

}  // namespace

LiveArranger::LiveArranger(const ArrangerStyle& style, MidiOutput& output, const LiveSettings& settings)
    : style_(style), output_(output), settings_(settings), tempo_(settings.tempo > 0 ? settings.tempo : style.tempo()) {
    nextmain_ = ismain(settings.firstvariation) ? settings.firstvariation : 0;
}

LiveArranger::~LiveArranger() {
    stop();
}

bool LiveArranger::start(MessageList& messages) {
    if (thread_.joinable()) {
        messages.add(Texts::text("arranger.msg.busy"));
        return false;
    }
    // No player thread exists at this point, so the flag that the last stop() left true can be
    // cleared without the mutex.
    stopping_ = false;
    return startthread(
        thread_, [this] { run(); }, "arranger.msg.nothread", messages);
}

void LiveArranger::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void LiveArranger::receive(const uint8_t* bytes, size_t length) {
    if (length == 0 || bytes[0] < 0x80 || bytes[0] >= 0xF0) return;
    // Taken before the lock, so that waiting for the mutex does not delay the time a chord or
    // start is counted from.
    const auto now = std::chrono::steady_clock::now();
    const int kind = bytes[0] & 0xF0;
    Request request{Command::through, std::nullopt, 0, {}, now};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (kind == programchange && length >= 2) {
            if (bytes[1] >= stylevariations) return;
            request = Request{Command::section, std::nullopt, bytes[1], {}, now};
        } else if ((kind == noteon || kind == noteoff) && length >= 3) {
            const int key = bytes[1] & 0x7F;
            // By the MIDI standard a note-on with velocity 0 is a note-off.
            const bool down = kind == noteon && bytes[2] > 0;
            // The order of these tests settles overlaps: below the split a key is a chord key even
            // if it is also the start key, and the start key wins over a section key. Releases of
            // start and section keys are swallowed, since their presses were not passed through
            // either.
            if (key < settings_.split) {
                const bool changed = down ? recognizer_.press(key) : recognizer_.release(key);
                if (!changed) return;
                request = Request{Command::chord, recognizer_.chord(), 0, {}, now};
            } else if (key == settings_.startkey) {
                if (!down) return;
                request = Request{Command::startkey, std::nullopt, 0, {}, now};
            } else if (key >= sectionkeys && key < sectionkeys + stylevariations) {
                if (!down) return;
                request = Request{Command::section, std::nullopt, key - sectionkeys, {}, now};
            } else {
                request.bytes.assign(bytes, bytes + length);
            }
        } else {
            return;
        }
        requests_.push_back(std::move(request));
    }
    wake_.notify_all();
}

void LiveArranger::request(int variation) {
    if (variation < 0 || variation >= stylevariations) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(Request{Command::section, std::nullopt, variation, {}, std::chrono::steady_clock::now()});
    }
    wake_.notify_all();
}

bool LiveArranger::accompanying() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return accompanying_;
}

int LiveArranger::section() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return section_;
}

std::optional<Chord> LiveArranger::chord() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return chord_;
}

std::chrono::steady_clock::time_point LiveArranger::timeof(uint32_t tick) const {
    return origin_ + std::chrono::microseconds(arranger_->microsecondof(tick));
}

bool LiveArranger::oneshot(int variation) const {
    return !ismain(variation);
}

// A section without measures ends on the tick it starts, so playtick() leaves a one-shot one on
// its next call. Two measures of 768 ticks starting at tick 1536 end at 3072.
uint32_t LiveArranger::sectionend() const {
    uint32_t length = 0;
    for (const GridMeasure& m : arranger_->measuresof(arranger_->section())) length += m.length;
    return arranger_->sectionstart() + length;
}

// With `planned` empty each message is reported at the time of its own tick; a chord change or
// start passes the moment the key came instead. The buffer is emptied here for the next caller.
void LiveArranger::sendall(std::vector<TimedMessage>& out,
                           std::optional<std::chrono::steady_clock::time_point> planned) {
    for (const TimedMessage& m : out) {
        output_.send(m.bytes.data(), m.bytes.size());
        sent(m, planned ? *planned : timeof(m.unit));
    }
    out.clear();
}

// `at` becomes the time of tick 0, and every later tick is timed from it, so the beat follows the
// key press and not the moment the thread woke up.
void LiveArranger::begin(const std::optional<Chord>& chord, std::chrono::steady_clock::time_point at) {
    arranger_ = std::make_unique<Arranger>(style_, tempo_);
    origin_ = at;
    // A section asked for before the start is used once; the next start falls back on nextmain_
    // unless another is asked for.
    int first = startvariation_ >= 0 ? startvariation_ : nextmain_;
    startvariation_ = -1;
    // A section without measures in this style cannot start the song.
    if (arranger_->measuresof(first).empty() && !ismain(first)) first = nextmain_;
    arranger_->setup(buffer_);
    arranger_->startsection(first, buffer_);
    arranger_->setchord(chord, buffer_);
    pending_.reset();
    sendall(buffer_, at);
    std::lock_guard<std::mutex> lock(mutex_);
    accompanying_ = true;
    section_ = first;
    chord_ = chord;
}

void LiveArranger::handle(const Request& request) {
    switch (request.command) {
        case Command::through:
            output_.send(request.bytes.data(), request.bytes.size());
            return;
        case Command::chord:
            if (!arranger_) {
                begin(request.chord, request.at);
                return;
            }
            arranger_->setchord(request.chord, buffer_);
            sendall(buffer_, request.at);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                chord_ = request.chord;
            }
            return;
        case Command::startkey:
            if (!arranger_) begin(std::nullopt, request.at);
            return;
        case Command::section: {
            const int v = request.variation;
            if (!arranger_) {
                // Before the start: an Intro or main variation to start with.
                if (ismain(v)) nextmain_ = v;
                if (v == 4 || v == 5 || ismain(v)) startvariation_ = v;
                return;
            }
            if (ismain(v)) nextmain_ = v;
            // A main variation asked for during an Intro or Fill follows it; everything else waits for
            // the next bar line.
            if (ismain(v) && oneshot(arranger_->section()) && arranger_->section() != 6 && arranger_->section() != 7)
                return;
            const auto now = std::chrono::steady_clock::now();
            const uint32_t tick =
                now > origin_ ? arranger_->tickof(static_cast<uint64_t>(
                                    std::chrono::duration_cast<std::chrono::microseconds>(now - origin_).count()))
                              : 0;
            pending_ = v;
            // Counts from the later of clock and arranger, so the change never lands in ticks
            // already played. With 768-tick measures, the arranger at tick 700 and the clock at
            // 780, it waits for 1536, not 768. A newer request replaces the one pending.
            pendingat_ = arranger_->nextbarline(std::max(tick, arranger_->now()));
            return;
        }
    }
}

// Plays one tick. The section is changed before advance(), so that the new section's first events
// fall on this very tick, and a pending request is looked at first, so it wins over the return to
// nextmain_ when both are due together.
void LiveArranger::playtick() {
    const uint32_t tick = arranger_->now();
    bool ending = false;
    if (pending_ && tick >= pendingat_) {
        arranger_->startsection(*pending_, buffer_);
        pending_.reset();
    } else if (oneshot(arranger_->section()) && tick >= sectionend()) {
        const int finished = arranger_->section();
        if (finished == 6 || finished == 7)
            ending = true;
        else
            arranger_->startsection(nextmain_, buffer_);
    }
    if (ending) {
        arranger_->finish(buffer_);
        sendall(buffer_, std::nullopt);
        // Back to the waiting state: run() sees the null pointer, ends its catch-up loop and
        // sleeps until a request comes.
        arranger_.reset();
        std::lock_guard<std::mutex> lock(mutex_);
        accompanying_ = false;
        return;
    }
    arranger_->advance(tick + 1, buffer_);
    sendall(buffer_, std::nullopt);
    std::lock_guard<std::mutex> lock(mutex_);
    section_ = arranger_->section();
}

void LiveArranger::run() {
    for (;;) {
        std::deque<Request> requests;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Checked under the mutex on every wake-up, so a request queued before the wait began
            // is not missed and a spurious wake-up does no harm.
            auto ready = [this] { return stopping_ || !requests_.empty(); };
            if (arranger_)
                wake_.wait_until(lock, timeof(arranger_->now()), ready);
            else
                wake_.wait(lock, ready);
            if (stopping_) break;
            requests.swap(requests_);
        }
        // Runs after the lock is released, because handle() and begin() take the same
        // non-recursive mutex themselves. Requests go before the due ticks, so a new chord already
        // applies to those ticks.
        for (const Request& request : requests) handle(request);
        // Every tick whose time has come, in order (more than one only when the thread was late).
        while (arranger_ && std::chrono::steady_clock::now() >= timeof(arranger_->now())) playtick();
    }
    if (arranger_) {
        arranger_->finish(buffer_);
        sendall(buffer_, std::nullopt);
        arranger_.reset();
    }
    // Hanging notes of the melody played through, and the controllers, go too.
    SoundingNotes silence;
    for (int channel = 0; channel < 16; ++channel) {
        const uint8_t any[3] = {static_cast<uint8_t>(noteon | channel), 0, 0};
        silence.sent(any, 1);
    }
    silence.release(output_);
    std::lock_guard<std::mutex> lock(mutex_);
    accompanying_ = false;
}
