#pragma once
// How the style property dialogs reach the header fields of their slot: through the style engine's
// field jobs (style/StyleFieldEdit.h) on the document's file, under its lock, on the document's job
// thread. A
// write that fails is told to the user (message 57718 and what the engine said), in every dialog, so
// that a file that could not be changed never looks changed.

#include <functional>
#include <string>

#include "style/StyleFieldEdit.h"

class CVelmoraDoc;

class StyleFieldAccess {
public:
    StyleFieldAccess(CVelmoraDoc& document, int slot);

    // False when the fields could not be read; the dialog then shows its defaults.
    bool read(const StyleFieldReading& reading);
    bool readok() const { return readok_; }
    // False, after the message, when not every field could be written.
    bool write(const StyleFieldWriting& writing);
    // The OK of a dialog whose controls show what read() found: written only when that worked, since
    // otherwise they hold defaults and not the file's values; a failure is told either way.
    bool writeback(const StyleFieldWriting& writing);
    // Message 57718 with what the last job said.
    void reportfailure();
    CVelmoraDoc& document() { return document_; }

private:
    // The job on the document's job thread, with the file, the options and a status listener; false,
    // running nothing, while another job of the document runs.
    bool run(const std::function<void(const std::string&, const SlotJobOptions&, SlotJobListener&)>& job);

    CVelmoraDoc& document_;
    int slot_;
    bool readok_ = false;
    SlotJobResult result_;
};
