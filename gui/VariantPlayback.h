#pragma once
// One variant at a time played in a loop, the way the keyboard plays a variation, on the output the
// player dialog chose, until stopped. The output is opened at the first playing and kept for the next
// ones, so that going from variant to variant loads no SoundFont again; it is closed with the object.
// Everything here is called from the user-interface thread; the playing runs on the player's own.

#include <memory>
#include <string>

#include "gui/PlayerOutputs.h"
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
    // Every note it started is released before it returns.
    void stop();

private:
    PlayerOutputs& outputs_;
    std::unique_ptr<MidiOutput> output_;
    PlayerChoice outputchoice_;
    // Declared after what it borrows, so that it stops before they go.
    VariantSequence sequence_;
    LoopPlayer player_;
};
