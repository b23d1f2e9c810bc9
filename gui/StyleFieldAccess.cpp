#include "gui/StyleFieldAccess.h"

#include "gui/CVelmoraDoc.h"
#include "text/Texts.h"

StyleFieldAccess::StyleFieldAccess(CVelmoraDoc& document, int slot) : document_(document), slot_(slot) {}

bool StyleFieldAccess::read(const StyleFieldReading& reading) {
    WaitCursor wait(document_.host());
    readok_ = readstylefields(document_.GetPathName(), slot_, reading, document_.joboptions(), result_);
    return readok_;
}

bool StyleFieldAccess::writeback(const StyleFieldWriting& writing) {
    if (readok_) return write(writing);
    reportfailure();
    return false;
}

bool StyleFieldAccess::write(const StyleFieldWriting& writing) {
    bool written = false;
    {
        WaitCursor wait(document_.host());
        written = writestylefields(document_.GetPathName(), slot_, writing, document_.joboptions(), result_);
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
