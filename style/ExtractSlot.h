#pragma once
// Extraction: slot `style` of a style file becomes its 36 variant MIDI files.

#include <string>

#include "style/SlotJob.h"

// Validates the file and the slot before any variant file is touched. For each variant in order the
// file of an earlier extraction is removed; then, unless the style was found empty (without
// generateempty), the variant is read and written. True when the job went through and every file
// could be written (result.ok()); an empty style is no failure.
bool extractslot(const std::string& stylefile, int style, const SlotJobOptions& options, SlotJobResult& result,
                 SlotJobListener* listener = nullptr);
