#include "style/SlotJobReport.h"

#include "keyboard/ResourcePath.h"
#include "style/StyleVocabulary.h"

void SlotJobReport::message(const MessageList::Message& message) {
    result_.messages.add(message);
    if (listener_ != nullptr) listener_->message(message);
}

void SlotJobReport::messages(const MessageList& from, const std::string& source, int first) {
    for (int i = first; i < from.count(); ++i) {
        MessageList::Message m = *from.at(i);
        if (m.source.empty()) m.source = source;
        message(m);
    }
}

bool SlotJobReport::keyboardusable(const std::string& keyboard) {
    if (issafekeyboardname(keyboard)) return true;
    message(MessageList::Kind::info, keyboard,
            "invalid keyboard name " + keyboard + ": a name of the resource folder is expected, not a path");
    return fail(SlotStep::keyboard);
}

void SlotJobReport::progress(SlotProgress::Step step, int variant, const std::string& file) {
    if (listener_ == nullptr) return;
    SlotProgress p;
    p.step = step;
    p.variant = variant;
    if (variant >= 0) p.name = variantname(indexvariation(variant), indexchordvariation(variant));
    p.file = file;
    listener_->progress(p);
}
