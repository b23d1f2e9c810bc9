/*
 * Carries what a slot job has to say to its result and its listener, and runs the checks and lock
 * waits that can end the job. A message is stored in the result before the listener hears it,
 * while progress goes to the listener alone and is dropped without one. The checks share one
 * scheme: on trouble they return fail(step), which records the step and yields false, so a job can
 * hand their answer straight back.
 */
#include "style/SlotJobReport.h"

#include <unistd.h>

#include <cstdio>

#include "base/FileKind.h"
#include "keyboard/KeyboardCatalog.h"
#include "text/Texts.h"
#include "vocabulary/StyleVocabulary.h"

void SlotJobReport::message(const MessageList::Message& message) {
    result_.messages.add(message);
    if (listener_ != nullptr) listener_->message(message);
}

void SlotJobReport::messages(const MessageList& from, const std::string& source, int first) {
    for (int i = first; i < from.count(); ++i) {
        // Works on a copy, so the list passed in keeps its own sources.
        MessageList::Message m = *from.at(i);
        if (m.source.empty() && m.kind == MessageList::Kind::failure) m.source = source;
        message(m);
    }
}

bool SlotJobReport::keyboardusable(const std::string& keyboard) {
    // The style's own numbering is that of the i3, so its description is needed as well.
    for (const std::string& name : {keyboard, std::string(stylekeyboard)}) {
        std::string why;
        if (!checkkeyboard(name, why)) {
            message(MessageList::Kind::info, name, why);
            return fail(SlotStep::keyboard);
        }
    }
    return true;
}

bool SlotJobReport::regularfile(const std::string& path) {
    std::string why;
    if (regularorabsent(path, why)) return true;
    message(MessageList::Kind::failure, path, Texts::format("style.job.leftalone", {why}));
    return fail(SlotStep::notregular);
}

bool SlotJobReport::writable(const std::string& path) {
    // Anything that is not a regular file passes here, an absent one included: there is nothing
    // yet to be protected.
    if (filekind(path) != FileKind::regular || access(path.c_str(), W_OK) == 0) return true;
    message(MessageList::Kind::failure, path, Texts::text("style.job.writeprotected"));
    return fail(SlotStep::protect);
}

bool SlotJobReport::lock(FileLock& lock, FileLock::Mode mode, const std::string& stylefile,
                         const SlotJobOptions& options) {
    const bool taken = lock.acquire(
        mode, options.locktimeout,
        [&] {
            message(MessageList::Kind::info, stylefile, Texts::format("style.job.waiting", {stylefile}));
            progress(SlotProgress::Step::waitlock, -1, stylefile);
        },
        options.cancelled);
    if (taken) return true;
    // A failed acquire does not say why, so the check is asked once more. It must go on answering
    // true after a cancel, or the job ends as locked.
    if (options.cancelled && options.cancelled()) {
        message(MessageList::Kind::failure, stylefile, Texts::text("style.job.cancelled"));
        return fail(SlotStep::cancelled);
    }
    char seconds[32];
    // %g drops trailing zeros: 60.0 reads "60", 2.5 reads "2.5".
    std::snprintf(seconds, sizeof seconds, "%g", options.locktimeout);
    message(MessageList::Kind::failure, stylefile, Texts::format("style.job.busy", {seconds}));
    return fail(SlotStep::locked);
}

bool SlotJobReport::lock(VariantSetLock& lock, FileLock::Mode mode, const SlotJobOptions& options) {
    const auto tell = [&](const MessageList::Message& m) { message(m); };
    // The wait shows as the style file's does (the desktop program offers to cancel it).
    const auto waiting = [&] { progress(SlotProgress::Step::waitlock, -1, lock.prefix()); };
    // The lock's own messages come through tell, so none is added here when it fails.
    if (lock.acquire(mode, options.locktimeout, tell, options.cancelled, waiting)) return true;
    return fail(options.cancelled && options.cancelled() ? SlotStep::cancelled : SlotStep::locked);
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
