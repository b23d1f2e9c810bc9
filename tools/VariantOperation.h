#pragma once
// An editing operation on variant MIDI files: a copier (midi/MidiCopier.h) that is opened on one file
// after another by ApplyToVariants, whose subclasses change the copy by overriding single callbacks.
// Nothing is printed: reading errors and warnings of the current file are kept for the caller, and an
// error ends the reading.

#include <cstdio>

#include "base/MessageList.h"
#include "midi/MidiCopier.h"

class VariantOperation : public MidiCopier {
public:
    VariantOperation();

    // Forgets the messages of the file before, then opens as the copier does.
    bool open(const char* path, std::FILE* stream, int mode) override;

    void error(const char* message) override;
    void warning(const char* message) override;

    // What reading the current file reported.
    const MessageList& errors() const { return errors_; }
    const MessageList& warnings() const { return warnings_; }

protected:
    MessageList errors_;
    MessageList warnings_;
};
