#pragma once
// Renaming: the name of slot `style` is written into the style file in place.

#include <string>

#include "style/SlotJob.h"

// Writes the name (at most 10 bytes, padded with blanks) into the name directory and the style's
// header under the lock; no backup is made, nothing else of the file changes. Refused, with nothing
// changed, when the style file is something other than a regular file, write protected, busy with
// another run, or no valid style file.
bool renameslot(const std::string& stylefile, int style, const std::string& name, const SlotJobOptions& options,
                SlotJobResult& result, SlotJobListener* listener = nullptr);
