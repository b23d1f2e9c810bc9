#include "gui/dialogs/StyleFieldAccess.h"

#include <QApplication>

#include "gui/app/CVelmoraDoc.h"
#include "gui/app/JobStatus.h"
#include "gui/dialogs/ButtonsWait.h"
#include "text/TextIds.h"
#include "text/Texts.h"

StyleFieldAccess::StyleFieldAccess(CVelmoraDoc& document, int slot) : document_(document), slot_(slot) {}

bool StyleFieldAccess::read(const StyleFieldReading& reading) {
    readok_ = false;
    run([&](const std::string& path, const SlotJobOptions& options, SlotJobListener& status) {
        readok_ = readstylefields(path, slot_, reading, options, result_, &status);
    });
    return readok_;
}

bool StyleFieldAccess::run(
    const std::function<void(const std::string&, const SlotJobOptions&, SlotJobListener&)>& job) {
    const std::string path = document_.pathname();
    const SlotJobOptions options = document_.joboptions();
    // The dialog that asked waits for the job; what the job says while it runs (that it waits for
    // another run on the same file) shows in the status pane.
    const ButtonsWait wait(QApplication::activeModalWidget());
    return document_.runjob([&](JobRunner::Control& control) {
        JobStatus status(control, JobStatus::Messages::notes);
        job(path, options, status);
    });
}

bool StyleFieldAccess::writeback(const StyleFieldWriting& writing) {
    if (readok_) return write(writing);
    reportfailure();
    return false;
}

bool StyleFieldAccess::write(const StyleFieldWriting& writing) {
    bool written = false;
    // Another job of the document runs: this write waits for nothing and is not made.
    if (!run([&](const std::string& path, const SlotJobOptions& options, SlotJobListener& status) {
            written = writestylefields(path, slot_, writing, options, result_, &status);
        }))
        return false;
    if (written) return true;
    // Cancelled while another program had the file: nothing changed, and the user knows why.
    if (result_.failedstep == SlotStep::cancelled)
        document_.host().setstatustext(Texts::text("doc.cancelled"));
    else
        reportfailure();
    return false;
}

void StyleFieldAccess::reportfailure() {
    // "Konnte Styledatei nicht ändern, möglicherweise schreibgeschützt"
    if (result_.messages.count() == 0)
        document_.host().showwarning(Texts::text(TextId::cannotmodifystyle));
    else
        document_.ShowEngineErrors(document_.pathname(), result_.messages, Texts::text(TextId::cannotmodifystyle));
}
