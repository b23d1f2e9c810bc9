/*
 * Runs the field jobs for one slot of the document's file and remembers how the last one went.
 * read() and write() share result_, which reportfailure() turns into the message for the user. A
 * dialog calls read() first, because writeback() depends on its success.
 */
#include "gui/StyleFieldAccess.h"

#include "gui/CVelmoraDoc.h"
#include "text/Texts.h"

namespace {

// What a job says while it runs (that it waits for another run on the same file) shows in the status pane.
class StatusMessages : public SlotJobListener {
public:
    explicit StatusMessages(DocumentHost& host) : host_(host) {}
    void message(const MessageList::Message& m) override {
        // Only information goes to the status pane; other kinds are left to the job's result.
        if (m.kind == MessageList::Kind::info)
            host_.setstatustext(m.source.empty() ? m.text : m.source + ": " + m.text);
    }

private:
    DocumentHost& host_;
};

}  // namespace

StyleFieldAccess::StyleFieldAccess(CVelmoraDoc& document, int slot) : document_(document), slot_(slot) {}

bool StyleFieldAccess::read(const StyleFieldReading& reading) {
    WaitCursor wait(document_.host());
    StatusMessages status(document_.host());
    readok_ = readstylefields(document_.GetPathName(), slot_, reading, document_.joboptions(), result_, &status);
    return readok_;
}

bool StyleFieldAccess::writeback(const StyleFieldWriting& writing) {
    // After a failed read nothing is written, and result_ still holds the read's messages for the
    // report.
    if (readok_) return write(writing);
    reportfailure();
    return false;
}

bool StyleFieldAccess::write(const StyleFieldWriting& writing) {
    bool written = false;
    {
        // The block ends the wait cursor before reportfailure() opens a message box that needs the
        // normal one.
        WaitCursor wait(document_.host());
        StatusMessages status(document_.host());
        written = writestylefields(document_.GetPathName(), slot_, writing, document_.joboptions(), result_, &status);
    }
    if (!written) reportfailure();
    return written;
}

void StyleFieldAccess::reportfailure() {
    // "Konnte Styledatei nicht ändern, möglicherweise schreibgeschützt"
    if (result_.messages.count() == 0)
        document_.host().showmessage(Texts::text(57718));
    else
        document_.ShowEngineErrors(document_.GetPathName(), result_.messages, Texts::text(57718));
}
