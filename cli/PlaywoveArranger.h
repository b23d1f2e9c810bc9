#pragma once
// playwove's arranger: a style slot played from a chord chart or from a MIDI keyboard's chords.

#include <cstdio>

// The usage text of the arranger's forms of playwove.
void arrangerusage(std::FILE* stream);
// True when the command line asks for the arranger (-chart, -chords or -live).
bool wantsarranger(int argc, char** argv);
int playwovearranger(int argc, char** argv);
