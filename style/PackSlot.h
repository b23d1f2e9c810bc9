#pragma once
// Packing: the variant MIDI files of a prefix become slot `style` of a style file.

#include <string>

#include "style/SlotJob.h"

// Probes the style file; backs up a valid one and copies it to the work file, or makes the work file
// from the initialisation style when there is no valid style file (a file that holds something else
// is kept under its backup name); loads the variant files into the work file's slot and writes the
// style file from it. The style file is replaced only when all of it was written.
bool packslot(const std::string& stylefile, int style, const SlotJobOptions& options, SlotJobResult& result,
              SlotJobListener* listener = nullptr);
