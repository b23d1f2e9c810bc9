#pragma once
// RtMidi writes to the standard error stream before it throws when there is no ALSA sequencer, so the
// MIDI port backends ask the sequencer themselves first.

#include <string>

// False, with the reason, when there is no ALSA sequencer to talk to.
bool sequencerthere(std::string& reason);
