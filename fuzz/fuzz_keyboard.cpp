// Arbitrary bytes as a keyboard description, put through every lookup and through the program
// mapping in both directions against a fixed description.
#include "keyboard/KeyboardDescription.h"
#include "keyboard/MapProgram.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Parsed anew for each input, this gives the mapping calls a partner with known banks, MIDI rows
// and a compatibility section, so what varies between runs is the fuzzed description.
const char* const reference = "[KEYBOARD]\ni3\n[BANK]\nGM = 0, 0-127, AB\nI3 = 1, 0-63, C\nDRUM = 2, 0-7, Kits\n"
                              "[MIDI]\n0, 0-127 : 0, 0, 0-127\n1, 0-127 : 1, 0, 0-127\n2, 1 : 0, 0, 16\n"
                              "[COMPAT-fz]\n1, 3 : 0, 5\n";

// Values the lookups are asked about: the usual ranges' edges and a few taken from the input.
int question(const std::uint8_t* data, std::size_t size, std::size_t k) {
    // Indexes 0 to 9 come from here, later ones from the input: with 100 bytes, k = 10 reads
    // data[79190 % 100], which is data[90].
    static const int fixed[] = {0, 1, 2, 5, 63, 64, 127, 128, -1, 2147483647};
    if (k < sizeof fixed / sizeof fixed[0]) return fixed[k];
    // The size test also keeps the modulo from dividing by zero on empty input.
    return size > 0 ? data[(k * 7919) % size] : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KeyboardDescription d;
    d.opentext(std::string(reinterpret_cast<const char*>(data), size));
    KeyboardDescription i3;
    i3.opentext(reference);

    std::uint8_t buffer[256];
    for (std::size_t capacity : {std::size_t(0), std::size_t(1), std::size_t(7), sizeof buffer}) {
        // Messages lie one after another behind their length bytes: for 3 a b c 2 d e, stored is
        // 7, and the walk below stops at 0 and 4 and ends at exactly 7.
        const std::size_t stored = d.midiinit(buffer, capacity);
        if (stored > capacity) __builtin_trap();
        // Every stored message fits behind its length byte.
        for (std::size_t at = 0; at < stored; at += std::size_t(buffer[at]) + 1)
            if (buffer[at] == 0 || at + buffer[at] >= stored) __builtin_trap();
    }

    BankEntry entry;
    d.findbank("DRUM", entry);
    d.findbank(d.keyboardname(), entry);
    const int drums = d.drumbank();
    for (std::size_t a = 0; a < 12; a += 1) {
        const int bank = question(data, size, a);
        // Steps of 4 ask about programs 0, 63 and -1 only; the two input bytes reach the bank, at
        // a = 10 and 11.
        for (std::size_t b = 0; b < 12; b += 4) {
            const int program = question(data, size, b);
            int msb = 0, lsb = 0, prog = 0;
            // The numbers just produced are fed back in; the answer is not compared, since only
            // the calls matter here.
            if (d.midiprogram(bank, program, msb, lsb, prog)) {
                int back = 0, backprogram = 0;
                d.keyboardprogram(msb, lsb, prog, false, back, backprogram);
            }
            int rbank = 0, rprogram = 0;
            // With the fourth argument true, a hit must land in the drum bank read before the
            // loops.
            if (d.keyboardprogram(bank, 0, program, true, rbank, rprogram) && rbank != drums) __builtin_trap();
            d.keyboardprogram(bank, program, program, false, rbank, rprogram);
            d.findbankof(bank, program, entry);
            d.compatforward("i3", bank, program, rbank, rprogram);
            d.compatreverse(d.keyboardname(), bank, program, rbank, rprogram);
            mapprogram(i3, bank, program, d, rbank, rprogram);
            mapprogram(d, bank, program, i3, rbank, rprogram);
            mapprogram(d, bank, program, d, rbank, rprogram);
        }
    }
    return 0;
}
