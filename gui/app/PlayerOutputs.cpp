/*
 * Lists the MIDI ports and turns a choice into an output the caller owns. A port goes to
 * PortOutput, the external program is refused, and what remains gets a synthesizer with its audio
 * already started.
 */
#include "gui/app/PlayerOutputs.h"

#include "player/PortOutput.h"
#include "text/Texts.h"

bool SystemOutputs::listports(std::vector<std::string>& names, MessageList& messages) {
    return PortOutput::listports(names, messages);
}

std::unique_ptr<MidiOutput> SystemOutputs::open(const PlayerChoice& choice, MessageList& messages) {
    if (choice.output == PlayerChoice::Output::program) {
        messages.add(Texts::text("player.notplayedon"));
        return nullptr;
    }
    if (choice.output == PlayerChoice::Output::port) {
        if (choice.port.empty()) {
            messages.add(Texts::text("player.noportchosen"));
            return nullptr;
        }
        return PortOutput::open(choice.port, messages);
    }
    // A copy, so that one playing's choice leaves the shared settings as they were.
    SynthSettings settings = synthsettings;
    settings.soundfont = choice.soundfont;
    // A device belongs to its driver: another driver starts on its own default device.
    if (!choice.audiodriver.empty() && choice.audiodriver != settings.audiodriver) {
        settings.audiodriver = choice.audiodriver;
        settings.audiodevice.clear();
    }
    std::unique_ptr<Synthesizer> synthesizer = Synthesizer::create(settings, messages);
    // If the audio does not start, returning destroys the synthesizer just made.
    if (!synthesizer || !synthesizer->startaudio(messages)) return nullptr;
    return synthesizer;
}
