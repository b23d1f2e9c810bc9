#pragma once
// Undoing the last rewrite of a style file: its backup (backupname) takes its place again.

#include <string>

#include "style/SlotJob.h"

// Copies the backup over the style file under the lock and removes the backup, so that one restore is
// possible per rewrite. Refused, with nothing changed, when the backup is missing or no valid style
// file, when either file is something other than a regular file, or when the style file may not be
// written. The style file is replaced only by the complete copy.
bool restorebackup(const std::string& stylefile, const SlotJobOptions& options, SlotJobResult& result,
                   SlotJobListener* listener = nullptr);
