#pragma once
// An arranged song as a Standard MIDI File of type 1 at 192 ticks per quarter note: a conductor track
// with the style's name, the meter of every bar where it changes, the tempo, the sections as cue
// points and the chords as markers, then one track per style track on channels 10 to 15. The file
// appears under its name only when it was written completely.

#include <string>

#include "arranger/SongPlan.h"
#include "base/MessageList.h"

bool writesongmidi(const ArrangedSong& song, const std::string& title, const std::string& path, MessageList& messages);
