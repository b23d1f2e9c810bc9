/*
 * play() stops the player before it reloads sequence_ or replaces output_, because the running
 * player works on both. A failed load or opening leaves it stopped.
 */
#include "gui/VariantPlayback.h"

VariantPlayback::~VariantPlayback() {
    player_.stop();
}

VariantPlayback::Result VariantPlayback::play(const PlayerChoice& choice, const std::string& file,
                                              MessageList& messages) {
    stop();
    messages.clear();
    if (!sequence_.load(file, messages)) return Result::badfile;
    // A SoundFont or port chosen anew in the meantime takes another output.
    if (output_ && !(outputchoice_ == choice)) output_.reset();
    if (!output_) {
        output_ = outputs_.open(choice, messages);
        if (!output_) return Result::badoutput;
        // Noted only after a successful opening; after a failure output_ is null and the next
        // play() tries again.
        outputchoice_ = choice;
    }
    return player_.start(sequence_, *output_, 0, messages) ? Result::playing : Result::badoutput;
}

void VariantPlayback::stop() {
    player_.stop();
}
