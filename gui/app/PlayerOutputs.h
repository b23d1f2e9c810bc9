#pragma once
// Where the variant buttons of the MIDI properties play a variant: the built-in synthesizer, a MIDI
// output port, or the external MIDI player as before, as the player dialog (132) chose it. The outputs
// themselves come from the player layer (player/); the program asks for them through PlayerOutputs, so
// that tests put a recording output in their place.

#include <memory>
#include <string>
#include <vector>

#include "base/MessageList.h"
#include "player/MidiOutput.h"
#include "player/Synthesizer.h"

struct PlayerChoice {
    enum class Output { synthesizer, port, program };
    Output output = Output::synthesizer;
    // The MIDI output port, by its name as listed.
    std::string port;
    // The synthesizer's SoundFont; empty: the one the system's General MIDI package installs.
    std::string soundfont;
    // The synthesizer's audio driver, one the library lists; empty: the library's default.
    std::string audiodriver;

    bool operator==(const PlayerChoice&) const = default;
};

class PlayerOutputs {
public:
    virtual ~PlayerOutputs() = default;
    // The names of the MIDI output ports there are now; false with a message when none can be reached.
    virtual bool listports(std::vector<std::string>& names, MessageList& messages) = 0;
    // The output of `choice` (the synthesizer or a port), ready to play: the synthesizer with its sound on
    // the audio device. Null with a message, at once, when there is no audio device, no such SoundFont
    // or port. The external program is no output here.
    virtual std::unique_ptr<MidiOutput> open(const PlayerChoice& choice, MessageList& messages) = 0;
    // The audio drivers the built-in synthesizer can play on; false with a message when it has none.
    virtual bool audiodrivers(std::vector<std::string>& names, MessageList& messages) {
        return Synthesizer::audiodrivers(names, messages);
    }
};

// The player layer's outputs.
class SystemOutputs : public PlayerOutputs {
public:
    bool listports(std::vector<std::string>& names, MessageList& messages) override;
    std::unique_ptr<MidiOutput> open(const PlayerChoice& choice, MessageList& messages) override;

    // The synthesizer's settings besides the SoundFont (its audio driver and device); the library's
    // defaults unless set.
    SynthSettings synthsettings;
};
