// A build without the synthesizer library: the interface is there, the synthesizer is not.
#include "player/Synthesizer.h"

std::unique_ptr<Synthesizer> Synthesizer::create(const SynthSettings&, MessageList& messages) {
    messages.add("this build has no built-in synthesizer (FluidSynth was not found when it was built)");
    return nullptr;
}

bool Synthesizer::available() {
    return false;
}
