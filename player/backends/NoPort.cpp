// A build without the MIDI port library: the interface is there, the ports are not.
#include "player/PortOutput.h"

#include "text/Texts.h"

namespace {

constexpr const char* missing = "player.msg.nooutputsbuilt";

}  // namespace

bool PortOutput::listports(std::vector<std::string>& names, MessageList& messages) {
    names.clear();
    messages.add(Texts::text(missing));
    return false;
}

std::unique_ptr<PortOutput> PortOutput::open(const std::string&, MessageList& messages) {
    messages.add(Texts::text(missing));
    return nullptr;
}

bool PortOutput::available() {
    return false;
}
