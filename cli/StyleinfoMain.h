#pragma once
// The styleinfo program: a report of a style file, slot by slot, as text or as one JSON document.
// The program's main() only calls this, so tests can run the very same code in their own process.

// Runs the program with its command line; the result is the exit status.
int styleinfomain(int argc, char** argv);
