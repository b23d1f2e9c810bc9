// Arbitrary bytes as a variant MIDI file for the player: read as a loop of timed messages and as a
// picture. Whatever the bytes, loading ends with a sequence or a message, and a sequence is sound: its
// messages lie inside the loop in time order, and its grid covers the loop without gaps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzWorkDir.h"
#include "player/VariantPicture.h"
#include "player/VariantSequence.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzWorkDir workdir("variantsequence");
    const std::string path = workdir.write("input.mid", data, size);
    MessageList messages;
    VariantSequence sequence;
    if (!sequence.load(path, messages)) {
        if (messages.count() == 0) __builtin_trap();  // a refusal says why
    } else {
        uint64_t last = 0;
        for (const TimedMessage& m : sequence.events()) {
            if (m.microsecond < last || m.microsecond > sequence.loopmicroseconds() || m.bytes.empty())
                __builtin_trap();
            last = m.microsecond;
        }
        uint32_t unit = 0;
        for (const GridMeasure& g : sequence.grid()) {
            if (g.unit != unit) __builtin_trap();
            unit += g.length;
        }
        if (unit != sequence.loopunits()) __builtin_trap();
    }
    MessageList picturemessages;
    VariantPicture picture;
    picture.load(path, picturemessages);
    return 0;
}
