// Arbitrary bytes as a variant MIDI file: encoded into an empty style slot, which is then written
// out. Whatever the bytes, loading ends with true or false and writing with a file or a message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzWorkDir.h"
#include "keyboard/ResourcePath.h"
#include "style/EmptyStyleFile.h"
#include "style/StyleWriter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Real keyboard descriptions, so program translation runs as in the programs.
    setresourcepath(std::string(VELMORA_DATA_DIR) + "/init.sty");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzWorkDir workdir("loadvariant");
    const std::string variant = workdir.write("input.mid", data, size);
    const std::vector<uint8_t> empty = emptystylefile(StyleHeader::empty());
    const std::string work = workdir.write("work.sty", empty.data(), empty.size());
    const std::string result = workdir.file("result.sty");

    StyleWriter writer;
    if (!writer.openstyle(work, 0)) __builtin_trap();  // our own empty file must open
    // The variant and keyboard follow from the input, so each gets its turn.
    const int index = static_cast<int>(size % stylevariants);
    const char* keyboard = (size & 64) ? "gm" : "i3";
    writer.setautoretrigger((size & 128) != 0);
    if (writer.loadvariant(variant, indexvariation(index), indexchordvariation(index), keyboard)) {
        if (!writer.insertstyle(result) && writer.messages().count() == 0) __builtin_trap();  // a refusal says why
    }
    writer.close();
    return 0;
}
