#pragma once
// The two options every console program answers alike, wherever they stand before "--": "--help" prints
// the usage and "--version" the program's name, version and licence, both on the standard output, and
// the program then ends with status 0.

// True when argv holds "--help" or "--version" before any "--"; the answer is then printed (the usage
// through `usage`). The first of the two decides.
bool answerstandardoption(int argc, char** argv, const char* program, void (*usage)());
