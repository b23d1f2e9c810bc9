#pragma once
// Saving a style file under another name, as "Save as" does.

#include <string>

#include "style/SlotJob.h"

// Copies `source` to `target` under the target's lock: first to the target's backup name
// (backupname), then from there to the target, so that the backup holds the copy too. Refused, with
// nothing touched, when the source is no regular file, when the target or its backup name is
// something other than a regular file. Each copy is written beside
// its file and renamed over it when complete, so a failed copy leaves the target as it was.
bool copystylefile(const std::string& source, const std::string& target, const SlotJobOptions& options,
                   SlotJobResult& result, SlotJobListener* listener = nullptr);
