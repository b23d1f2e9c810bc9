#pragma once
// How the slot jobs report: every message goes into the result's list and, at once, to the listener.

#include <string>

#include "base/FileLock.h"
#include "base/VariantSetLock.h"
#include "style/SlotJob.h"

class SlotJobReport {
public:
    SlotJobReport(SlotJobResult& result, SlotJobListener* listener) : result_(result), listener_(listener) {}

    void message(const MessageList::Message& message);
    void message(MessageList::Kind kind, const std::string& source, const std::string& text) {
        message(MessageList::Message{kind, source, text});
    }
    // Messages first to count() - 1 of `from` in order; failure texts that name no file are headed by
    // `source`.
    void messages(const MessageList& from, const std::string& source, int first = 0);
    // variant is 0 to 35, or -1 when the step concerns no one variant.
    void progress(SlotProgress::Step step, int variant, const std::string& file);
    // False, and the job ended at SlotStep::keyboard with a message, when the keyboard or the style's
    // own (i3) is not described in the resource folder, or the name would reach outside it.
    bool keyboardusable(const std::string& keyboard);
    // False, and the job ended at SlotStep::notregular with a message, when `path` names something
    // other than a regular file.
    bool regularfile(const std::string& path);
    // False, and the job ended at SlotStep::protect with a message, when `path` names a regular file
    // its user may not write.
    bool writable(const std::string& path);
    // Takes the lock, telling once when it must wait (a message and SlotProgress::Step::waitlock);
    // false, and the job ended with a message, when the wait lasted longer than the options' time-out
    // (SlotStep::locked) or their cancel check said stop (SlotStep::cancelled).
    bool lock(FileLock& lock, FileLock::Mode mode, const std::string& stylefile, const SlotJobOptions& options);
    // The same for the lock of a set of variant files, which also finishes a change a killed run left
    // (and says so).
    bool lock(VariantSetLock& lock, FileLock::Mode mode, const SlotJobOptions& options);
    // Ends the job at `step`: false, for the job to return.
    bool fail(SlotStep step) {
        result_.failedstep = step;
        return false;
    }

private:
    SlotJobResult& result_;
    SlotJobListener* listener_;
};
