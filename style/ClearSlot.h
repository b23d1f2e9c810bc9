#pragma once
// Emptying: slot `style` of a style file becomes an empty style.

#include <string>

#include "style/SlotJob.h"

// packslot without variant files: the same checks, lock, backup and work copy, and the slot written as
// the empty style an untouched builder gives. A style file that is missing or no valid style file is
// made anew from the initialisation style (a foreign file is kept under a name of its own). The style
// file is replaced only when all of it was written.
bool clearslot(const std::string& stylefile, int style, const SlotJobOptions& options, SlotJobResult& result,
               SlotJobListener* listener = nullptr);
