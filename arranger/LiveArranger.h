#pragma once
// The arranger played from a MIDI keyboard, on a thread of its own: the keys below the split point are
// chords (ChordRecognizer), the first chord starts the accompaniment (or the start key alone, with
// Drum and Perc until a chord comes), a new chord takes effect the moment it is recognised, and
// sections are asked for by program changes or by the keys that select them above the split: program
// or key 96 + n (96 = C7) asks for variation n (0 Var1 ... 3 Var4, 4 Intro1, 5 Intro2, 6 Ending1,
// 7 Ending2, 8 Fill1, 9 Fill2). A section asked for starts at the next bar line; a main variation asked
// for during an Intro or Fill follows it. An Ending ends the accompaniment, which the next chord starts
// again. Other keys above the split are passed through to the output, for the melody.
//
// receive() and request() may be called from any thread (the input port's, the window's); the output
// is called from the player's thread only. The style and the output are borrowed for the player's life.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "arranger/Arranger.h"
#include "arranger/ChordRecognizer.h"
#include "base/MessageList.h"
#include "player/MidiOutput.h"

struct LiveSettings {
    int split = 60;          // keys below it are chords
    int startkey = -1;       // a key above the split that starts without a chord; -1 none
    int tempo = 0;           // 0: the style's
    int firstvariation = 0;  // played at the start unless a section was asked for before
};

class LiveArranger {
public:
    // The first key of the section keys above the split (C7).
    static constexpr int sectionkeys = 96;

    LiveArranger(const ArrangerStyle& style, MidiOutput& output, const LiveSettings& settings);
    virtual ~LiveArranger();
    LiveArranger(const LiveArranger&) = delete;
    LiveArranger& operator=(const LiveArranger&) = delete;

    // Starts the player's thread, which waits for the first chord; false with a message when it cannot.
    bool start(MessageList& messages);
    // Ends the accompaniment (every note released) and the thread.
    void stop();

    // One complete MIDI message from the keyboard.
    void receive(const uint8_t* bytes, size_t length);
    // Asks for a variation, as a program change would.
    void request(int variation);

    // Whether the accompaniment runs now, the section playing and the chord in force.
    bool accompanying() const;
    int section() const;
    std::optional<Chord> chord() const;

protected:
    // After each message sent: when it was planned for (chord changes: when the chord came).
    virtual void sent(const TimedMessage&, std::chrono::steady_clock::time_point) {}

private:
    enum class Command { chord, startkey, section, through };
    struct Request {
        Command command;
        std::optional<Chord> chord;
        int variation = 0;
        std::vector<uint8_t> bytes;
        std::chrono::steady_clock::time_point at;
    };
    void run();
    void handle(const Request& request);
    void begin(const std::optional<Chord>& chord, std::chrono::steady_clock::time_point at);
    void playtick();
    void sendall(std::vector<TimedMessage>& out, std::optional<std::chrono::steady_clock::time_point> planned);
    std::chrono::steady_clock::time_point timeof(uint32_t tick) const;
    bool oneshot(int variation) const;
    uint32_t sectionend() const;

    const ArrangerStyle& style_;
    MidiOutput& output_;
    LiveSettings settings_;
    int tempo_;

    mutable std::mutex mutex_;  // requests_, stopping_, the state copies below, recognizer_
    std::condition_variable wake_;
    std::deque<Request> requests_;
    bool stopping_ = false;
    ChordRecognizer recognizer_;
    bool accompanying_ = false;
    int section_ = 0;
    std::optional<Chord> chord_;

    // The player thread's own.
    std::unique_ptr<Arranger> arranger_;
    std::chrono::steady_clock::time_point origin_;
    int nextmain_ = 0;
    int startvariation_ = -1;
    std::optional<int> pending_;  // a section asked for, from the next bar line
    uint32_t pendingat_ = 0;
    std::vector<TimedMessage> buffer_;
    std::thread thread_;
};
