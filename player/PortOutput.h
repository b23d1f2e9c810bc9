#pragma once
// A MIDI output port of the ALSA sequencer: a keyboard on USB-MIDI, or any program that takes MIDI in.
// Ports are chosen by name. Built on the RtMidi library; a build without it still has this interface,
// and listing or opening says that this build has no MIDI ports.

#include <memory>
#include <string>
#include <vector>

#include "base/MessageList.h"
#include "player/MidiOutput.h"

class PortOutput : public MidiOutput {
public:
    // The names of the output ports there are now; false with a message when the sequencer cannot be
    // reached (no ALSA sequencer on this machine, or a build without the library).
    static bool listports(std::vector<std::string>& names, MessageList& messages);
    // The port named `name`, or else the only one whose name contains it (case ignored); null with a
    // message when none or several match or it cannot be opened.
    static std::unique_ptr<PortOutput> open(const std::string& name, MessageList& messages);
    // This build has the MIDI port library.
    static bool available();

    // Which ports a message of choose() speaks of.
    enum class Kind { output, input };
    // The index in `names` of the port that `wanted` names, by the rule of open(); -1 with a message
    // that names the ports as of `kind`.
    static int choose(const std::vector<std::string>& names, const std::string& wanted, MessageList& messages,
                      Kind kind = Kind::output);

    // The name of the port, as listed.
    virtual const std::string& name() const = 0;
};
