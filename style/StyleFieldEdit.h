#pragma once
// Single header fields of one style read or changed in place, as the desktop program's property
// dialogs do it: the writer's field editors run under the style file's lock (base/FileLock.h), so that
// no in-place write lands on a file that a packing run is about to rename over, and no reading sees a
// file while it is being replaced. The caller says which fields through a function that gets the
// writer opened on the slot.

#include <functional>
#include <string>

#include "style/SlotJob.h"
#include "style/StyleWriter.h"

// Takes the fields it wants from the writer; nothing is written.
using StyleFieldReading = std::function<void(StyleWriter& writer)>;
// Writes the fields with the writer's editors; false when one of them could not be written.
using StyleFieldWriting = std::function<bool(StyleWriter& writer)>;

// Opens slot `style` under the shared lock and hands it to `read`. False, with nothing read, when the
// style file is something other than a regular file, busy with another run, or no valid style file.
bool readstylefields(const std::string& stylefile, int style, const StyleFieldReading& read,
                     const SlotJobOptions& options, SlotJobResult& result, SlotJobListener* listener = nullptr);

// Opens slot `style` under the exclusive lock and hands it to `write`; no backup is made and nothing
// else of the file changes. Refused, with nothing changed, when the style file is something other than
// a regular file, write protected, busy with another run, or no valid style file; ends at
// SlotStep::save when `write` reports a field it could not write.
bool writestylefields(const std::string& stylefile, int style, const StyleFieldWriting& write,
                      const SlotJobOptions& options, SlotJobResult& result, SlotJobListener* listener = nullptr);
