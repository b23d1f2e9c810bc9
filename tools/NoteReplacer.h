#pragma once
// "Noten ersetzen": every note-on and note-off of a (channel, note) that the replacement list names is
// written with the list's new channel and note; the target of an entry is not looked up again. All
// other events, polyphonic key pressure too, are copied unchanged.

#include "tools/VariantOperation.h"

class ReplacementList;

class NoteReplacer : public VariantOperation {
public:
    // The list is borrowed and must outlive the replacer.
    explicit NoteReplacer(const ReplacementList& list);

    void noteon(int channel, int note, int velocity) override;
    // Also a note-on with velocity 0.
    void noteoff(int channel, int note, int velocity) override;

private:
    const ReplacementList& list_;
};
