// A build without the synthesizer library: the interface is there, the synthesizer is not.
#include "player/Synthesizer.h"

namespace {

constexpr const char* missing = "this build has no built-in synthesizer (FluidSynth was not found when it was built)";

}  // namespace

std::unique_ptr<Synthesizer> Synthesizer::create(const SynthSettings&, MessageList& messages) {
    messages.add(missing);
    return nullptr;
}

bool Synthesizer::audiodrivers(std::vector<std::string>& names, MessageList& messages) {
    names.clear();
    messages.add(missing);
    return false;
}

bool Synthesizer::available() {
    return false;
}
