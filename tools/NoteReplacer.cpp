/*
 * Sends the channel and note of each note event through the list; lookup() leaves both untouched
 * when no entry matches, so other notes pass unchanged.
 */
#include "tools/NoteReplacer.h"

#include "tools/ReplacementList.h"

NoteReplacer::NoteReplacer(const ReplacementList& list) : list_(list) {
    flags = rawsysex;
}

void NoteReplacer::noteon(int channel, int note, int velocity) {
    list_.lookup(channel, note, channel, note);
    MidiCopier::noteon(channel, note, velocity);
}

void NoteReplacer::noteoff(int channel, int note, int velocity) {
    list_.lookup(channel, note, channel, note);
    MidiCopier::noteoff(channel, note, velocity);
}
