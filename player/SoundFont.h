#pragma once
// Where the built-in synthesizer finds a General MIDI SoundFont when none is set.

#include <string>
#include <vector>

// Folders where the system's General MIDI SoundFont packages put their files.
const std::vector<std::string>& systemsoundfontfolders();
// The first General MIDI SoundFont in the folders, by the names the packages give them (the system's
// chosen default first); empty when none is there.
std::string findsoundfont(const std::vector<std::string>& folders);
