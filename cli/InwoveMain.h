#pragma once
// The inwove program: the variant MIDI files of one style are packed into a slot of a style file.
// The program's main() only calls this, so tests can run the very same code in their own process.

// Runs the program with its command line; the result is the exit status. The resource path
// (setresourcepath) is the caller's to set: the program's own path for the shipped program.
int inwovemain(int argc, char** argv);
