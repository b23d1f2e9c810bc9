/*
 * Turns each step or message of a job into one text, or one waiting call, on the control it was
 * given. Its only state of its own is two filters: which messages pass, and whether the packing
 * step is named.
 */
#include "gui/app/JobStatus.h"

#include "text/TextIds.h"
#include "text/Texts.h"

void JobStatus::progress(const SlotProgress& p) {
    switch (p.step) {
        case SlotProgress::Step::readvariant:
            control_.status(Texts::text(TextId::loadtrack) + " " + p.name + " ...");
            break;
        case SlotProgress::Step::writevariant:
            control_.status(Texts::text(TextId::savetomidifile) + " " + p.file);
            break;
        case SlotProgress::Step::loadvariants:
            control_.status(Texts::text(TextId::loadingmidifiles));
            break;
        case SlotProgress::Step::savestyle:
            if (packing_) control_.status(Texts::text(TextId::convertingtostyle));
            break;
        case SlotProgress::Step::waitlock:
            control_.waiting(p.file);
            break;
        default:
            break;
    }
}

void JobStatus::message(const MessageList::Message& m) {
    if (shown_ == Messages::notes && m.kind != MessageList::Kind::info) return;
    // A message "bad header" from "a.mid" shows as "a.mid: bad header"; without a source the text
    // stands alone.
    control_.status(m.source.empty() ? m.text : m.source + ": " + m.text);
}
