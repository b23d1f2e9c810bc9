// A build without the MIDI port library: the interface is there, the ports are not.
#include "player/PortOutput.h"

namespace {

constexpr const char* missing = "this build has no MIDI output ports (RtMidi was not found when it was built)";

}  // namespace

bool PortOutput::listports(std::vector<std::string>& names, MessageList& messages) {
    names.clear();
    messages.add(missing);
    return false;
}

std::unique_ptr<PortOutput> PortOutput::open(const std::string&, MessageList& messages) {
    messages.add(missing);
    return nullptr;
}

bool PortOutput::available() {
    return false;
}
