#pragma once
// The outwove program: one style slot of a style file becomes its 36 variant MIDI files.
// The program's main() only calls this, so tests can run the very same code in their own process.

// Runs the program with its command line; the result is the exit status. The resource path
// (setresourcepath) is the caller's to set: the program's own path for the shipped program.
int outwovemain(int argc, char** argv);
