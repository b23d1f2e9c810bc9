/*
 * Thins out the program changes and bank selects of the affected channels and hands the rest to
 * the copier. The two are tied by programwritten_, which starttrack() resets: once program() has
 * kept a change, keepsbank() refuses later bank selects of that channel.
 */
#include "tools/ProgramCleaner.h"

#include "tools/PreparationTarget.h"

ProgramCleaner::ProgramCleaner(int channel) : channel_(channel) {}

bool ProgramCleaner::affected(int channel) const {
    return PreparationTarget::operationselects(channel_, channel);
}

bool ProgramCleaner::keepsbank(int channel) const {
    // The order matters: affected() is true only for channels 0 to 15, so the array is never
    // indexed with another number.
    return !affected(channel) || (time == 0 && !programwritten_[static_cast<std::size_t>(channel)]);
}

void ProgramCleaner::starttrack(int track, int32_t length, int channel) {
    programwritten_.fill(false);
    MidiCopier::starttrack(track, length, channel);
}

void ProgramCleaner::program(int channel, int value) {
    if (affected(channel)) {
        bool& written = programwritten_[static_cast<std::size_t>(channel)];
        if (time != 0 || written) return;
        written = true;
    }
    MidiCopier::program(channel, value);
}

void ProgramCleaner::bankselect(int channel, int value) {
    if (keepsbank(channel)) MidiCopier::bankselect(channel, value);
}

void ProgramCleaner::bankselectlsb(int channel, int value) {
    if (keepsbank(channel)) MidiCopier::bankselectlsb(channel, value);
}
