#pragma once
// Extraction: slot `style` of a style file becomes its 36 variant MIDI files.

#include <string>

#include "style/SlotJob.h"

// Validates the file and the slot before any variant file is touched, then holds the lock of the set of
// variant files alone. Each variant in order is read and written out beside its file (unless the style
// was found empty, without generateempty); at the end every written file is put in place, and every
// file of an earlier extraction that gets no new one goes to its backup name, as one change that a
// kill cannot leave half done (base/ChangeSet.h). True when the job went through and every file could
// be written (result.ok()); an empty style is no failure.
bool extractslot(const std::string& stylefile, int style, const SlotJobOptions& options, SlotJobResult& result,
                 SlotJobListener* listener = nullptr);
