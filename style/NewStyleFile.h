#pragma once
// Making a new style file: four empty styles from the initialisation style, as "New style" does.

#include <string>

#include "style/SlotJob.h"

// Writes `stylefile` from the options' initialisation style, under the lock. A file already there
// that holds bytes is kept as its backup (backupname) first; when that backup cannot be made, nothing
// is changed, since the user agreed to replace the file, not to lose it. Refused, with nothing
// touched, when the name is something other than a regular file. result.created tells that the file
// was written.
bool newstylefile(const std::string& stylefile, const SlotJobOptions& options, SlotJobResult& result,
                  SlotJobListener* listener = nullptr);
