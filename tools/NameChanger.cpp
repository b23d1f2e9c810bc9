/*
 * Passes each track start on and adds the new name to track 1, while text() filters out the old
 * names.
 */
#include "tools/NameChanger.h"

#include "midi/MidiWriter.h"
#include "midi/TextTypes.h"

NameChanger::NameChanger(std::string name) : name_(std::move(name)) {
    flags = genericcontrol;
}

void NameChanger::starttrack(int track, int32_t length, int channel) {
    // Goes first, so that the name follows the start of its track.
    MidiCopier::starttrack(track, length, channel);
    if (track == 1 && writer != nullptr)
        writer->text(miditext::trackname, static_cast<int32_t>(name_.size()), name_.data());
}

void NameChanger::text(int type, int32_t length, const char* name, const uint8_t* data) {
    if (type != miditext::trackname) MidiCopier::text(type, length, name, data);
}
