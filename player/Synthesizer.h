#pragma once
// The built-in synthesizer: General MIDI from a SoundFont, heard on the audio device or rendered into
// samples without any device. The Perc track's channel (11, counted from 1) plays drums like channel
// 10, since General MIDI knows only that one drum channel. System exclusive messages are dropped: the
// synthesizer is always in General MIDI mode, and a reset from a file would undo the second drum channel.
//
// Built on the FluidSynth library; a build without it still has this interface, and create() says
// that this build has no synthesizer.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/MessageList.h"
#include "player/MidiOutput.h"

struct SynthSettings {
    // The SoundFont; empty: the first General MIDI SoundFont found in soundfontfolders (findsoundfont).
    std::string soundfont;
    std::vector<std::string> soundfontfolders;  // empty: the system's (systemsoundfontfolders)
    // The audio driver of the synthesizer library, one of audiodrivers() ("alsa", "pulseaudio", "jack" ...);
    // empty: its default.
    std::string audiodriver;
    // The driver's device (an ALSA device name such as "hw:1" ...); empty: the driver's default.
    std::string audiodevice;
    int samplerate = 44100;
};

class Synthesizer : public MidiOutput {
public:
    // The synthesizer with its SoundFont loaded, or null with a message: no SoundFont found, a file that
    // is no SoundFont, or a build without the synthesizer library.
    static std::unique_ptr<Synthesizer> create(const SynthSettings& settings, MessageList& messages);
    // This build has the synthesizer library.
    static bool available();
    // The audio drivers the installed synthesizer library offers, by the names SynthSettings takes, as
    // the library lists them; false with a message in a build without it.
    static bool audiodrivers(std::vector<std::string>& names, MessageList& messages);

    // Sound on the audio device until stopaudio(); false with a message when there is no usable device.
    virtual bool startaudio(MessageList& messages) = 0;
    virtual void stopaudio() = 0;
    virtual bool audioplaying() const = 0;
    // The next `frames` stereo frames (left and right interleaved, -1 to 1), for rendering without a
    // device; false (nothing rendered) while the audio device plays.
    virtual bool render(float* interleaved, size_t frames) = 0;
    // Every channel back to its start (programs, controllers, the drum channels) and silence, so that a
    // rendering does not begin with the end of the one before. While the audio device plays, what still
    // fades out in the effects goes on fading.
    virtual void reset() = 0;
    virtual int samplerate() const = 0;
};
