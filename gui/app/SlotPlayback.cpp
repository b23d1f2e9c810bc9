/*
 * Keeps track of the one slot being heard, as a file and a slot number, with -1 for none, and
 * drives a VariantPlayback to sound it. play() stops first, so a failed start leaves nothing
 * marked as playing. changed() goes out after the state is set, so a listener may ask isplaying()
 * from its handler.
 */
#include "gui/app/SlotPlayback.h"

#include "base/FileKind.h"
#include "gui/app/CVelmoraApp.h"
#include "gui/app/CVelmoraDoc.h"
#include "gui/app/DocumentHost.h"

SlotPlayback::SlotPlayback(CVelmoraApp& app, DocumentHost& host, QObject* parent)
    : QObject(parent), app_(app), host_(host) {}

SlotPlayback::~SlotPlayback() {
    // Not this class's own stop(), which could emit changed() during destruction.
    if (playback_) playback_->stop();
}

bool SlotPlayback::play(const std::string& stylefile, int slot) {
    stop();
    // Kept between calls so that its open output is used again. It holds a reference to its
    // outputs, so other outputs need a new one.
    if (!playback_ || outputs_ != &app_.playeroutputs()) {
        playback_.reset();
        outputs_ = &app_.playeroutputs();
        playback_ = std::make_unique<VariantPlayback>(*outputs_);
    }
    PlayerChoice choice = app_.playerchoice();
    // The external program plays files; a slot heard from memory goes to the synthesizer.
    if (choice.output == PlayerChoice::Output::program) choice.output = PlayerChoice::Output::synthesizer;
    MessageList messages;
    VariantPlayback::Result result = VariantPlayback::Result::badfile;
    std::string why;
    // A FIFO would block the reading.
    if (!regularorabsent(stylefile, why)) {
        messages.add(why);
    } else {
        // Loading a SoundFont takes a moment.
        WaitCursor wait(host_);
        result = playback_->playslot(choice, stylefile, slot, messages);
    }
    if (result != VariantPlayback::Result::playing) {
        host_.showwarning(CVelmoraDoc::aboutwhat(VariantPlayback::failuresource(result, choice, stylefile), messages));
        emit changed();
        return false;
    }
    file_ = stylefile;
    slot_ = slot;
    emit changed();
    return true;
}

void SlotPlayback::stop() {
    if (playback_) playback_->stop();
    // Stopping at rest emits nothing.
    if (slot_ < 0) return;
    file_.clear();
    slot_ = -1;
    emit changed();
}

void SlotPlayback::toggle(const std::string& stylefile, int slot) {
    if (isplaying(stylefile, slot))
        stop();
    else
        play(stylefile, slot);
}

// Paths are compared as text: another spelling of the same file counts as another file.
bool SlotPlayback::isplaying(const std::string& stylefile, int slot) const {
    return slot_ >= 0 && slot_ == slot && file_ == stylefile;
}
