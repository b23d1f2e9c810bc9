#pragma once
// The prepwove program: prepares the variant MIDI files of a style before they are packed (cleans
// controllers and programs, renumbers channels, sets one tempo and one name, replaces notes, changes
// note lengths) and checks them for what would not survive the packing.
// The program's main() only calls this, so tests can run the very same code in their own process.

// Exit statuses.
constexpr int prepwovedone = 0;      // done; for the check: nothing to report
constexpr int prepwovereported = 1;  // the check reported errors or warnings
constexpr int prepwovefailed = 2;    // usage, a bad argument, a file that could not be read or written

// Runs the program with its command line; the result is the exit status. The texts are those of the
// language set that -lang names, else of the environment's language (text/Texts.h).
int prepwovemain(int argc, char** argv);
