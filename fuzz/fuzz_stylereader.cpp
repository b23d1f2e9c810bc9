// Arbitrary bytes as a style file: every slot is opened and read, and the selected variant is
// converted to a MIDI file. Whatever the bytes, each step ends with true or a message.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzWorkDir.h"
#include "style/StyleReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzWorkDir workdir("stylereader");
    const std::string style = workdir.write("input.sty", data, size);
    const std::string midi = workdir.file("output.mid");
    // The variant to convert follows from the input, so every variant gets its turn.
    int index = static_cast<int>(size % stylevariants);
    for (int slot = 0; slot < styleslots; ++slot) {
        StyleReader reader;
        reader.generateempty_ = (slot & 1) != 0;
        reader.stoponinvalid_ = slot >= 2;
        int variation = slot == 0 ? 0 : indexvariation(index);
        int chordvariation = slot == 0 ? 0 : indexchordvariation(index);
        if (!reader.open(style, slot, variation, chordvariation)) {
            if (reader.messages().count() == 0) __builtin_trap();  // a refusal always says why
            break;
        }
        if (!reader.read() && !reader.isempty()) {
            if (reader.messages().count() == 0) __builtin_trap();
            continue;
        }
        if (!reader.writemidi(midi, "i3") && reader.messages().count() == 0) __builtin_trap();
        std::remove(midi.c_str());
    }
    return 0;
}
