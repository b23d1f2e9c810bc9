/*
 * Keeps a count of open note-ons for each channel and key, fed by sent() with the messages that
 * went out. release() turns the counts into note-offs and leaves them at zero, so a second call
 * straight after it sends nothing.
 */
#include "player/SoundingNotes.h"

#include "midi/Controllers.h"

void SoundingNotes::sent(const uint8_t* bytes, size_t length) {
    if (length < 3 || bytes[0] < 0x80 || bytes[0] >= 0xF0) {
        // Two-byte messages such as a program change start no note, but their channel still gets
        // the closing controllers.
        if (length >= 1 && bytes[0] >= 0x80 && bytes[0] < 0xF0) used_[bytes[0] & 0x0F] = true;
        return;
    }
    const int kind = bytes[0] & 0xF0;
    const int channel = bytes[0] & 0x0F;
    const int key = bytes[1] & 0x7F;
    used_[channel] = true;
    uint16_t& count = count_[channel][key];
    // A note-on of velocity 0 falls through to the branch below and counts as a note-off.
    if (kind == 0x90 && bytes[2] > 0) {
        if (count < UINT16_MAX) ++count;
    } else if (kind == 0x80 || kind == 0x90) {
        if (count > 0) --count;
    }
}

void SoundingNotes::release(MidiOutput& output) {
    for (int channel = 0; channel < channels; ++channel) {
        for (int key = 0; key < keys; ++key) {
            // One note-off goes out per counted note-on, so a key struck twice gets two.
            for (uint16_t& count = count_[channel][key]; count > 0; --count) {
                const uint8_t off[3] = {uint8_t(0x80 | channel), uint8_t(key), 0};
                output.send(off, sizeof off);
            }
        }
        if (!used_[channel]) continue;
        const uint8_t sustain[3] = {uint8_t(0xB0 | channel), midicontroller::sustain, 0};
        const uint8_t allnotesoff[3] = {uint8_t(0xB0 | channel), midicontroller::allnotesoff, 0};
        output.send(sustain, sizeof sustain);
        output.send(allnotesoff, sizeof allnotesoff);
        used_[channel] = false;
    }
}
