// A build without the synthesizer library: the interface is there, the synthesizer is not.
#include "player/Synthesizer.h"

#include "text/Texts.h"

namespace {

constexpr const char* missing = "player.msg.nosynthbuilt";

}  // namespace

std::unique_ptr<Synthesizer> Synthesizer::create(const SynthSettings&, MessageList& messages) {
    messages.add(Texts::text(missing));
    return nullptr;
}

bool Synthesizer::audiodrivers(std::vector<std::string>& names, MessageList& messages) {
    names.clear();
    messages.add(Texts::text(missing));
    return false;
}

bool Synthesizer::available() {
    return false;
}
