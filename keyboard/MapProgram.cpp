/*
 * Tries each translation rule in turn and returns at the first hit; a missed table lookup may
 * already have changed the outputs, so each later outcome sets both again.
 */
#include "keyboard/MapProgram.h"

namespace {

// What an untranslatable program becomes: the style format's own fallback keeps the program within
// one half-bank.
constexpr int fallbackprograms = 64;

}  // namespace

bool mapprogram(const KeyboardDescription& source, int bank, int program, const KeyboardDescription& target,
                int& targetbank, int& targetprogram) {
    if (source.compatforward(target.keyboardname(), bank, program, targetbank, targetprogram)) return true;

    BankEntry from;
    BankEntry to;
    // Equal widths let the position carry over: program 12 of 10-19 becomes 32 when the target's
    // bank covers 30-39.
    if (source.findbankof(bank, program, from) && target.findbank(from.name, to) &&
        from.last - from.first == to.last - to.first) {
        targetbank = to.bank;
        targetprogram = to.first + (program - from.first);
        return true;
    }

    if (target.compatreverse(source.keyboardname(), bank, program, targetbank, targetprogram)) return true;

    BankEntry sourcedrums;
    BankEntry targetdrums;
    if (source.findbank("DRUM", sourcedrums) && sourcedrums.bank == bank && target.findbank("DRUM", targetdrums)) {
        targetbank = targetdrums.bank;
        targetprogram = targetdrums.first;
        return true;
    }

    // Keeps the program's place within its block of 64, so 70 becomes 6.
    targetbank = 0;
    targetprogram = program % fallbackprograms;
    return false;
}
