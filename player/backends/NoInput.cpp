// A build without the MIDI port library: the interface is there, the input ports are not.
#include "player/PortInput.h"

#include "text/Texts.h"

namespace {

constexpr const char* missing = "player.msg.noinputsbuilt";

}  // namespace

bool PortInput::listports(std::vector<std::string>& names, MessageList& messages) {
    names.clear();
    messages.add(Texts::text(missing));
    return false;
}

std::unique_ptr<PortInput> PortInput::open(const std::string&, MidiReceiver, MessageList& messages) {
    messages.add(Texts::text(missing));
    return nullptr;
}
