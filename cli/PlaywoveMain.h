#pragma once
// The playwove program: a variant MIDI file played in a loop on the built-in synthesizer or a MIDI
// output port, or rendered into a WAV file without any audio device.
// The program's main() only calls this, so tests can run the very same code in their own process.

// Runs the program with its command line; the result is the exit status.
int playwovemain(int argc, char** argv);
