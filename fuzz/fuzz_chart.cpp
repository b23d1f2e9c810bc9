// Chord charts as a musician may type them, right or wrong: parsed, laid out on a small style and played.
// Every chart ends with a song or a message, never with a crash, a hang or a leak.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "arranger/SongPlan.h"

namespace {

// Var1 of one 4/4 measure and Fill1 of one 3/4 measure, a note on each moving track.
const ArrangerStyle& style() {
    static const ArrangerStyle made = [] {
        StyleHeader header = StyleHeader::empty();
        header.retrigger = 0x3C;
        std::array<LoopVariant, stylevariants> variants;
        variants[0].length = 768;
        variants[0].grid = {GridMeasure{0, 768, 0, 4, 4}};
        variants[size_t(variantindex(8, 0))].length = 576;
        variants[size_t(variantindex(8, 0))].grid = {GridMeasure{0, 576, 0, 3, 4}};
        for (LoopVariant* v : {&variants[0], &variants[size_t(variantindex(8, 0))]})
            for (size_t t = 0; t < styletracks; ++t) v->tracks[t].notes = {LoopNote{0, 500, uint8_t(40 + t), 90}};
        ArrangerStyle s;
        s.assign(header, std::move(variants));
        return s;
    }();
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ArrangedSong song;
    MessageList messages;
    arrangechart(text, style(), 120, song, messages);
    return 0;
}
