/*
 * Both ways of playing take the same course: stop, clear the messages, load the sequence, then
 * start() on an output. The stop must come first, since the player works on the very sequence that
 * loading refills. The output outlives a stop and is replaced only when the choice differs.
 */
#include "gui/app/VariantPlayback.h"

#include "gui/app/UiText.h"

VariantPlayback::~VariantPlayback() {
    player_.stop();
}

VariantPlayback::Result VariantPlayback::play(const PlayerChoice& choice, const std::string& file,
                                              MessageList& messages) {
    stop();
    messages.clear();
    if (!sequence_.load(file, messages)) return Result::badfile;
    return start(choice, messages);
}

VariantPlayback::Result VariantPlayback::playslot(const PlayerChoice& choice, const std::string& stylefile, int slot,
                                                  MessageList& messages) {
    stop();
    messages.clear();
    if (!sequence_.loadslot(stylefile, slot, 0, 0, "gm", messages)) return Result::badfile;
    return start(choice, messages);
}

VariantPlayback::Result VariantPlayback::start(const PlayerChoice& choice, MessageList& messages) {
    // A SoundFont or port chosen anew in the meantime takes another output.
    if (output_ && !(outputchoice_ == choice)) output_.reset();
    if (!output_) {
        output_ = outputs_.open(choice, messages);
        // output_ stays null after a failure, so the next playing tries to open it again.
        if (!output_) return Result::badoutput;
        outputchoice_ = choice;
    }
    // If the player does not start, the output stays open for the next attempt.
    return player_.start(sequence_, *output_, 0, messages) ? Result::playing : Result::badoutput;
}

void VariantPlayback::stop() {
    player_.stop();
}

std::string VariantPlayback::failuresource(Result result, const PlayerChoice& choice, const std::string& file) {
    if (result != Result::badoutput) return file;
    if (choice.output == PlayerChoice::Output::synthesizer) return stdtext(uitext("player.synthesizer"));
    // With no port chosen there is no name to show, so the general word for a port stands in.
    return choice.port.empty() ? stdtext(uitext("player.portkind")) : choice.port;
}
