#pragma once
// One variant at a time played in a loop, the way the keyboard plays a variation, on the output the
// player dialog chose, until stopped. The output is opened at the first playing and kept for the next
// ones, so that going from variant to variant loads no SoundFont again; it is closed with the object.
// Everything here is called from the user-interface thread; the playing runs on the player's own.

#include <memory>
#include <string>

#include "gui/app/PlayerOutputs.h"
#include "player/LoopPlayer.h"
#include "player/VariantSequence.h"

class VariantPlayback {
public:
    explicit VariantPlayback(PlayerOutputs& outputs) : outputs_(outputs) {}
    ~VariantPlayback();
    VariantPlayback(const VariantPlayback&) = delete;
    VariantPlayback& operator=(const VariantPlayback&) = delete;

    // What play() found: it plays, or the messages are about the file, or about the output.
    enum class Result { playing, badfile, badoutput };
    // Stops what plays and plays `file` until stop().
    Result play(const PlayerChoice& choice, const std::string& file, MessageList& messages);
    // Stops what plays and plays Var1 CV1 of slot `slot` of the style file `stylefile` until stop(),
    // converted in memory for General MIDI (nothing is written).
    Result playslot(const PlayerChoice& choice, const std::string& stylefile, int slot, MessageList& messages);
    // What the messages of a failed play() are about: the file, the synthesizer or the port.
    static std::string failuresource(Result result, const PlayerChoice& choice, const std::string& file);
    // Every note it started is released before it returns.
    void stop();

private:
    // Plays sequence_ once it is loaded.
    Result start(const PlayerChoice& choice, MessageList& messages);

    PlayerOutputs& outputs_;
    std::unique_ptr<MidiOutput> output_;
    PlayerChoice outputchoice_;
    // Declared after what it borrows, so that it stops before they go.
    VariantSequence sequence_;
    LoopPlayer player_;
};
