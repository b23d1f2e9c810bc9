#pragma once
// Translation of a program from one keyboard's bank and program numbering into another's, through
// the two keyboards' descriptions. Four rules are tried in turn: the source's correspondence table
// for the target, banks of the same name and width, the target's correspondence table for the
// source read backwards, and drum kit to the target's first kit.
#include "keyboard/KeyboardDescription.h"

// On failure the outputs are always (0, program % 64). Either description may be closed.
bool mapprogram(const KeyboardDescription& source, int bank, int program, const KeyboardDescription& target,
                int& targetbank, int& targetprogram);
