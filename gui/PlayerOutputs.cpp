/*
 * Turns the player choice into an output that the caller owns, or into null with a message. Ports
 * are passed on to PortOutput, and the synthesizer is returned only once its audio is running.
 */
#include "gui/PlayerOutputs.h"

#include "player/PortOutput.h"

bool SystemOutputs::listports(std::vector<std::string>& names, MessageList& messages) {
    return PortOutput::listports(names, messages);
}

std::unique_ptr<MidiOutput> SystemOutputs::open(const PlayerChoice& choice, MessageList& messages) {
    if (choice.output == PlayerChoice::Output::program) {
        messages.add("the external MIDI player is started, not played on");
        return nullptr;
    }
    if (choice.output == PlayerChoice::Output::port) {
        if (choice.port.empty()) {
            messages.add("no MIDI output port is chosen");
            return nullptr;
        }
        return PortOutput::open(choice.port, messages);
    }
    // A copy, so that the SoundFont of one choice doesn't stay behind in the shared settings.
    SynthSettings settings = synthsettings;
    settings.soundfont = choice.soundfont;
    std::unique_ptr<Synthesizer> synthesizer = Synthesizer::create(settings, messages);
    if (!synthesizer || !synthesizer->startaudio(messages)) return nullptr;
    return synthesizer;
}
