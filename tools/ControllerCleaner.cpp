/*
 * Filters volume and pan events while a track is copied, with one flag per channel and controller
 * to tell whether the value has been written. control() lets the first value at time 0 through,
 * and setdefaults() fills the gaps before a note or a time step.
 */
#include "tools/ControllerCleaner.h"

#include "midi/Controllers.h"
#include "tools/PreparationTarget.h"

ControllerCleaner::ControllerCleaner(int channel) : channel_(channel) {
    flags = genericcontrol;
}

bool ControllerCleaner::affected(int channel) const {
    return PreparationTarget::operationselects(channel_, channel);
}

void ControllerCleaner::setdefaults(int channel) {
    const auto c = static_cast<std::size_t>(channel);
    if (!volumewritten_[c]) {
        // Calls the copier directly, because control() drops values once time is past 0, as before
        // a first note at time 96.
        MidiCopier::control(channel, midicontroller::volume, defaultvolume);
        volumewritten_[c] = true;
    }
    if (!panwritten_[c]) {
        MidiCopier::control(channel, midicontroller::pan, defaultpan);
        panwritten_[c] = true;
    }
}

void ControllerCleaner::starttrack(int track, int32_t length, int channel) {
    // The flags start afresh, so a channel used in two tracks gets its settings in both.
    volumewritten_.fill(false);
    panwritten_.fill(false);
    MidiCopier::starttrack(track, length, channel);
}

void ControllerCleaner::deltatime(uint32_t units) {
    // The first step away from time 0 of a track of one channel.
    if (units > 0 && time == 0 && affected(trackchannel)) setdefaults(trackchannel);
    MidiCopier::deltatime(units);
}

void ControllerCleaner::control(int channel, int controller, int value) {
    if (!affected(channel) || (controller != midicontroller::volume && controller != midicontroller::pan)) {
        MidiCopier::control(channel, controller, value);
        return;
    }
    bool& written =
        (controller == midicontroller::volume ? volumewritten_ : panwritten_)[static_cast<std::size_t>(channel)];
    // Volume 90 followed by 70, both at time 0, leaves 90.
    if (time == 0 && !written) {
        written = true;
        MidiCopier::control(channel, controller, value);
    }
}

void ControllerCleaner::noteon(int channel, int note, int velocity) {
    if (affected(channel)) setdefaults(channel);
    MidiCopier::noteon(channel, note, velocity);
}
