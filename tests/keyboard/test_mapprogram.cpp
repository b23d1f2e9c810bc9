/*
 * Checks how mapprogram carries a bank and program number from one keyboard description to
 * another. Each test builds its descriptions from text with described, runs the mapping through
 * map, and compares flag, bank and program in expectmapped. Together the tests fix which rule
 * wins: the source's table for the target, then banks of the same name and width, then the
 * target's table read backwards. A drum bank of another width falls back to the target's first
 * kit, and when nothing fits the expected outcome is false, bank 0 and the program modulo 64.
 */
#include "keyboard/MapProgram.h"

#include <gtest/gtest.h>

#include <string>

namespace {

KeyboardDescription described(const std::string& text) {
    KeyboardDescription d;
    d.opentext(text);
    return d;
}

struct Mapped {
    bool ok;
    int bank;
    int program;
};

Mapped map(const KeyboardDescription& source, int bank, int program, const KeyboardDescription& target) {
    // No test expects -9, so a mapprogram that returned without setting its two outputs would show
    // up in the comparison.
    Mapped m{false, -9, -9};
    m.ok = mapprogram(source, bank, program, target, m.bank, m.program);
    return m;
}

void expectmapped(const Mapped& m, bool ok, int bank, int program, const std::string& what) {
    EXPECT_EQ(m.ok, ok) << what;
    EXPECT_EQ(m.bank, bank) << what;
    EXPECT_EQ(m.program, program) << what;
}

}  // namespace

TEST(MapProgram, SameDescriptionMapsNamedBanksOntoThemselves) {
    const KeyboardDescription i3 = described(
        "[KEYBOARD]\ni3\n[BANK]\nGM = 0, 0-127, AB\nI3 = 1, 0-63, C\nUSER = 1, 64-127, D\nDRUM = 2, 0-7, Kits\n");
    for (int bank = 0; bank <= 2; ++bank) {
        // Bank 2 holds programs 0-7 only, while bank 1 is covered in full by I3 (0-63) and USER
        // (64-127) together.
        const int programs = bank == 2 ? 8 : 128;
        for (int program = 0; program < programs; ++program)
            expectmapped(map(i3, bank, program, i3), true, bank, program,
                         std::to_string(bank) + "," + std::to_string(program));
    }
    // Outside every bank: no rule applies.
    expectmapped(map(i3, 3, 70, i3), false, 0, 6, "bank 3");
}

TEST(MapProgram, BanksOfTheSameNameAndWidth) {
    const KeyboardDescription source = described("[KEYBOARD]\nsrc\n[BANK]\nGM = 0, 0-127, A\nHALF = 1, 64-127, B\n");
    // HALF is 64 programs wide on both sides but starts at 64 in the source and at 0 here, so
    // program 70 becomes 70 - 64 + 0 = 6 in bank 6. The last field differs too (B and X) and must
    // not prevent the match.
    const KeyboardDescription moved = described("[KEYBOARD]\ndst\n[BANK]\nGM = 4, 0-127, A\nHALF = 6, 0-63, X\n");
    const KeyboardDescription narrow = described("[KEYBOARD]\ndst\n[BANK]\nGM = 4, 0-63, A\n");

    expectmapped(map(source, 0, 100, moved), true, 4, 100, "bank number changes, program stays");
    expectmapped(map(source, 1, 70, moved), true, 6, 6, "program moves with the range");
    expectmapped(map(source, 0, 100, narrow), false, 0, 36, "widths differ");
    expectmapped(map(source, 0, 70, narrow), false, 0, 6, "widths differ");
}

TEST(MapProgram, CorrespondencesOfEitherSide) {
    // The source's table for the target comes before the bank names; the target's table for the
    // source, read backwards, after them.
    const KeyboardDescription source =
        described("[KEYBOARD]\nsrc\n[BANK]\nGM = 0, 0-127, A\nC = 1, 0-63, C\n[COMPAT-dst]\n0, 5 : 9, 1\n");
    // A table entry has this keyboard's own bank and program on the left and the other keyboard's
    // on the right. Read backwards, the first entry would send source 0,6 to 0,44, which shows
    // whether the GM banks were tried before it.
    const KeyboardDescription target =
        described("[KEYBOARD]\ndst\n[BANK]\nGM = 0, 0-127, A\n[COMPAT-src]\n0, 44 : 0, 6\n7, 2 : 1, 3\n");

    expectmapped(map(source, 0, 5, target), true, 9, 1, "source table wins over the bank names");
    expectmapped(map(source, 0, 6, target), true, 0, 6, "bank names win over the target table");
    expectmapped(map(source, 1, 3, target), true, 7, 2, "target table read backwards");
    expectmapped(map(source, 1, 4, target), false, 0, 4, "nothing fits");
    // The other direction reads the same two tables the other way round.
    expectmapped(map(target, 7, 2, source), true, 1, 3, "target table read forwards");
    // Neither 7 nor 9 is a bank listed under [BANK] in the target, so table entries have to work
    // for unlisted banks as well.
    expectmapped(map(target, 9, 1, source), true, 0, 5, "source table read backwards");
}

TEST(MapProgram, DrumKitsGoToTheTargetsFirstKit) {
    const KeyboardDescription source = described("[KEYBOARD]\nsrc\n[BANK]\nDRUM = 3, 0-15, Kits\n");
    const KeyboardDescription fewer = described("[KEYBOARD]\ndst\n[BANK]\nDRUM = 2, 0-9, Kits\n");
    const KeyboardDescription offset = described("[KEYBOARD]\ndst\n[BANK]\nDRUM = 5, 3-9, Kits\n");
    const KeyboardDescription same = described("[KEYBOARD]\ndst\n[BANK]\nDRUM = 2, 0-15, Kits\n");
    const KeyboardDescription none = described("[KEYBOARD]\ndst\n[BANK]\nGM = 0, 0-127, A\n");

    expectmapped(map(source, 3, 5, fewer), true, 2, 0, "widths differ: the first kit");
    expectmapped(map(source, 3, 5, offset), true, 5, 3, "the first program of the kit range");
    expectmapped(map(source, 3, 5, same), true, 2, 5, "same width: kit by kit");
    // Program 99 lies outside the source's 0-15 and still maps: for this rule the bank number
    // alone decides.
    expectmapped(map(source, 3, 99, fewer), true, 2, 0, "any program of the drum bank");
    expectmapped(map(source, 3, 5, none), false, 0, 5, "target without kits");
    expectmapped(map(source, 4, 5, fewer), false, 0, 5, "not the drum bank");
}

TEST(MapProgram, FailureAlwaysLeavesTheProgramModulo64) {
    const KeyboardDescription closed;
    // The second section header has neither a name nor a closing bracket, and the mapping must
    // still end in the ordinary failure result.
    const KeyboardDescription other = described("[KEYBOARD]\ndst\n[COMPAT-\n");
    const KeyboardDescription withtable = described("[KEYBOARD]\nsrc\n[COMPAT-dst]\n0, 1 : 2, 3\n");
    expectmapped(map(closed, 0, 70, closed), false, 0, 6, "both closed");
    expectmapped(map(closed, 1, 127, other), false, 0, 63, "source closed");
    expectmapped(map(withtable, 1, 64, other), false, 0, 0, "tables without the program");
    // C++ division truncates toward zero, so -70 % 64 is -6; masking with 63 would give 58
    // instead.
    expectmapped(map(withtable, 0, -70, other), false, 0, -6, "the remainder keeps the sign");
}
