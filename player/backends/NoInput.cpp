// A build without the MIDI port library: the interface is there, the input ports are not.
#include "player/PortInput.h"

namespace {

constexpr const char* missing = "this build has no MIDI input ports (RtMidi was not found when it was built)";

}  // namespace

bool PortInput::listports(std::vector<std::string>& names, MessageList& messages) {
    names.clear();
    messages.add(missing);
    return false;
}

std::unique_ptr<PortInput> PortInput::open(const std::string&, MidiReceiver, MessageList& messages) {
    messages.add(missing);
    return nullptr;
}
