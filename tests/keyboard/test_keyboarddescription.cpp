/*
 * Feeds short description texts to KeyboardDescription and pins what each question answers,
 * including what a failed one leaves in the caller's variables. Table rows mostly become a
 * one-section text read from memory through described(); tests about files go through writefile()
 * and the constructor that takes a path. Output variables are preset to negative markers, which
 * tells an untouched value from a written one. Two rules run through the tables: a line that can't
 * be read is passed over without spoiling the others, and of several fitting lines the first one
 * wins.
 */
#include "keyboard/KeyboardDescription.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Callers pass temporary strings and question the result later, so the description has to keep
// what it needs of the text itself.
KeyboardDescription described(const std::string& text) {
    KeyboardDescription d;
    d.opentext(text);
    return d;
}

std::string writefile(const std::string& name, const std::string& bytes) {
    const fs::path path = fs::path(TEST_TMP_DIR) / name;
    // Binary mode keeps carriage returns, NUL and 0xFF bytes as given. The unnamed stream closes
    // at the end of the statement, so the file is complete before its path is handed out.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

// Calls midiinit() with eight guard bytes behind the capacity it is told. For a capacity of 4 the
// buffer has 12 bytes, and bytes 4 to 11 must still be 0xEE afterwards. The result is cut to the
// stored bytes, ready to compare.
std::vector<std::uint8_t> init(const KeyboardDescription& d, std::size_t capacity) {
    std::vector<std::uint8_t> buffer(capacity + 8, 0xEE);
    const std::size_t stored = d.midiinit(buffer.data(), capacity);
    EXPECT_LE(stored, capacity);
    for (std::size_t i = capacity; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << "written past capacity";
    buffer.resize(stored);
    return buffer;
}

// A description holding every kind of section, for the "nothing is found" checks.
const char* const complete = "[KEYBOARD]\nk1\n[BANK]\nDRUM = 2, 0-7, Kits\n[MIDI]\n0, 0-127 : 0, 0, 0-127\n"
                             "[MIDI-INIT]\n0xF0 0x7E 0x7F 0x09 0x01 0xF7\n[COMPAT-x]\n1, 2 : 3, 4\n";

// The questions are ones that the complete text above can answer, such as program 5 of bank 0 or
// the pair 1, 2. A miss therefore shows that nothing was read, not that the question was a poor
// one.
void expectfindsnothing(const KeyboardDescription& d) {
    std::uint8_t buffer[16];
    EXPECT_EQ(d.midiinit(buffer, sizeof buffer), 0u);
    // Only the return values are checked here, since a failed compatforward() or compatreverse()
    // still presets its outputs.
    int a = -7, b = -7, c = -7;
    EXPECT_FALSE(d.midiprogram(0, 5, a, b, c));
    EXPECT_FALSE(d.keyboardprogram(0, 0, 5, false, a, b));
    EXPECT_EQ(d.drumbank(), -1);
    BankEntry e;
    EXPECT_FALSE(d.findbank("DRUM", e));
    EXPECT_FALSE(d.findbankof(2, 0, e));
    EXPECT_FALSE(d.compatforward("x", 1, 2, a, b));
    EXPECT_FALSE(d.compatreverse("x", 3, 4, a, b));
}

}  // namespace

TEST(KeyboardDescription, UnusableFilesStayClosedAndFindNothing) {
    const std::string missing = (fs::path(TEST_TMP_DIR) / "no_such_description.p").string();
    const std::string directory = (fs::path(TEST_TMP_DIR) / "description_directory.p").string();
    // Some platforms let a directory be opened as a stream and fail only when it is read, so it is
    // tried apart from the missing file.
    fs::create_directories(directory);
    // Padded with comment text past the size a description may have.
    std::string huge = complete;
    // Fills up to 1048577 bytes, one more than 1 MiB. The start is a valid description, so size is
    // the only ground for refusing the file.
    huge.append((1u << 20) + 1 - huge.size(), ';');
    const std::string oversized = writefile("oversized.p", huge);

    for (const std::string& path : {missing, directory, oversized, std::string()}) {
        KeyboardDescription d(path);
        EXPECT_FALSE(d.isopen()) << path;
        EXPECT_EQ(d.keyboardname(), "") << path;
        expectfindsnothing(d);
    }
}

TEST(KeyboardDescription, OpenFilesWithoutUsableSectionsFindNothing) {
    // The s suffix is needed: the text begins with a NUL byte, and a plain literal would convert
    // to an empty string.
    const std::string binary = "\x00\xff[KEYBOARD\x00]\n\x01\x02\r\r\n\xff\xfe;[MIDI\n"s;
    for (const std::string& bytes : {std::string(), binary, std::string("just text\n[OTHER]\n1,2:3,4\n")}) {
        KeyboardDescription d(writefile("unusable.p", bytes));
        // Being open says only that the file could be read. A file without a usable section is
        // open too, and the questions still find nothing.
        EXPECT_TRUE(d.isopen());
        EXPECT_EQ(d.keyboardname(), "");
        expectfindsnothing(d);
    }
}

TEST(KeyboardDescription, ReadsFromFileAndCloses) {
    KeyboardDescription d(writefile("complete.p", complete));
    ASSERT_TRUE(d.isopen());
    EXPECT_EQ(d.keyboardname(), "k1");
    EXPECT_EQ(d.drumbank(), 2);
    // The same questions succeeded or would have succeeded before close(), so nothing read earlier
    // may outlive it.
    d.close();
    EXPECT_FALSE(d.isopen());
    EXPECT_EQ(d.keyboardname(), "");
    expectfindsnothing(d);
}

TEST(KeyboardDescription, KeyboardNameIsTheFirstLineOfItsSection) {
    struct Case {
        // A std::string, because one row holds a NUL byte in the middle, where a plain character
        // pointer would end.
        std::string text;
        const char* name;
    };
    // The title may stand anywhere in its line, and the name is taken from the line after it. It
    // ends at a blank or a NUL byte and has at most nine characters.
    const Case cases[] = {
        {"[KEYBOARD]\n  i30 ; model\n", "i30"},
        {"[KEYBOARD]\ni3\n", "i3"},
        {"[KEYBOARD]\r\nis50\r\n", "is50"},
        {"[KEYBOARD]\nabcdefghijkl\n", "abcdefghi"},   // cut after nine
        {"[KEYBOARD]\n; the name follows\ni3\n", ""},  // only the first line counts
        {"[KEYBOARD]\n\ni3\n", ""},
        {"[KEYBOARD]\n[BANK]\n", ""},
        {"[KEYBOARD]\n", ""},
        {"[KEYBOARD]\n-i3\n", ""},
        {"header [KEYBOARD] anywhere\nmine\n", "mine"},
        {"[KEYBOARD]\ni\0"
         "3\n"s,
         "i"},
        {"[keyboard]\ni3\n", ""},  // titles are matched exactly
    };
    for (const Case& c : cases) EXPECT_EQ(described(c.text).keyboardname(), c.name) << c.text;
}

TEST(KeyboardDescription, BankLinesReadAsEntriesOnlyWhenComplete) {
    // The last four members describe the expected entry and count only when entry is true.
    struct Case {
        const char* line;
        bool entry;
        int bank, first, last;
        const char* name2;
    };
    // Numbers follow C notation: 0x10 is 16 and 010 is 8. A single program is a range of one, so 5
    // reads as 5 to 5, while a falling range such as 63-0 spoils the line. The second name may be
    // empty, but the comma before it may not be missing. 2147483647 is the largest number
    // accepted.
    const Case cases[] = {
        {"DRUM = 2, 0-63, Kits", true, 2, 0, 63, "Kits"},
        {"DRUM = 2, 0-63", false, 0, 0, 0, ""},  // the comma before the second name is missing
        {"DRUM = 2, 0-63,", true, 2, 0, 63, ""},
        {"DRUM = 2, 0-63, ; no label", true, 2, 0, 63, ""},
        {"DRUM=2,5,K", true, 2, 5, 5, "K"},
        {"  DRUM = 0x10, 0X0a-0x3F, Kits", true, 16, 10, 63, "Kits"},
        {"DRUM = 010, 0-1, K", true, 8, 0, 1, "K"},  // octal
        {"DRUM = 2, 0-63, LongLabel12345", true, 2, 0, 63, "LongLabel"},
        {"DRUM = 2, 63-0, Kits", false, 0, 0, 0, ""},
        {"DRUM = -2, 0-63, Kits", false, 0, 0, 0, ""},
        {"DRUM = 2147483648, 0-63, Kits", false, 0, 0, 0, ""},
        {"DRUM = 2147483647, 0-63, Kits", true, 2147483647, 0, 63, "Kits"},
        {"DRUM 2, 0-63, Kits", false, 0, 0, 0, ""},
        {"; DRUM = 2, 0-63, Kits", false, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const KeyboardDescription d = described(std::string("[BANK]\n") + c.line + "\n");
        BankEntry e;
        // Stops at a wrong answer, because the fields of e mean something only after a hit.
        ASSERT_EQ(d.findbank("DRUM", e), c.entry) << c.line;
        // drumbank() has to agree with the lookup by name: the bank of the DRUM line, or -1 when
        // that line is no entry.
        EXPECT_EQ(d.drumbank(), c.entry ? c.bank : -1) << c.line;
        if (!c.entry) continue;
        EXPECT_EQ(e.name, "DRUM");
        EXPECT_EQ(e.bank, c.bank) << c.line;
        EXPECT_EQ(e.first, c.first) << c.line;
        EXPECT_EQ(e.last, c.last) << c.line;
        EXPECT_EQ(e.name2, c.name2) << c.line;
    }
}

TEST(KeyboardDescription, BankLookupsTakeTheFirstFittingEntry) {
    const KeyboardDescription d =
        described("[BANK]\nGM = 0, 0-127, AB\nI3 = 1, 0-63, C\nUSER = 1, 64-127, D\nGM = 5, 0-1, second\n"
                  "ABCDEFGHIJK = 7, 0-1, cut\n");
    BankEntry e;
    // Two lines are called GM; bank 0 shows that the first was taken, as the second would give 5.
    // In the last line nine characters are read as the name, which leaves JK where the equals sign
    // should be.
    ASSERT_TRUE(d.findbank("GM", e));
    EXPECT_EQ(e.bank, 0);
    EXPECT_FALSE(d.findbank("gm", e));         // case matters
    EXPECT_FALSE(d.findbank("ABCDEFGHI", e));  // the rest of a long name breaks the line

    // Bank 1 is split between two entries, so the program decides: 63 is the end of I3, 64 the
    // start of USER, and 128 lies in neither.
    ASSERT_TRUE(d.findbankof(1, 64, e));
    EXPECT_EQ(e.name, "USER");
    ASSERT_TRUE(d.findbankof(1, 63, e));
    EXPECT_EQ(e.name, "I3");
    EXPECT_FALSE(d.findbankof(1, 128, e));
    EXPECT_FALSE(d.findbankof(2, 0, e));
    EXPECT_EQ(d.drumbank(), -1);
}

TEST(KeyboardDescription, MidiLinesInBothDirections) {
    // Each row asks one line both ways. The middle numbers serve twice, as the expected forward
    // answer and as the reverse question.
    struct Case {
        const char* line;
        int bank, program;  // forward question
        bool forward;
        int msb, lsb, midiprog;  // forward answer, and the reverse question
        bool reverse;
        int rbank, rprogram;  // reverse answer
    };
    // A program keeps its distance from the start of its range: in 4-7 against 010-013, which is 8
    // to 11, program 7 is three past 4 and gives 11, and 11 leads back to 7. Two ranges must be
    // equally wide, so 128 programs against 64 match neither way. A range against a single number
    // counts up going forward, 20 + 1 = 21 for program 9, but has no way back. From a range of
    // second numbers, 1-5, the lowest is sent.
    const Case cases[] = {
        {"0, 0-127 : 0, 0, 0-127", 0, 5, true, 0, 0, 5, true, 0, 5},
        {"0, 0-127 : 0, 0, 0-63", 0, 5, false, 0, 0, 5, false, 0, 0},  // 128 programs against 64
        {"3, 8-9 : 81, 0, 20", 3, 9, true, 81, 0, 21, false, 0, 0},    // widths differ: forward only
        {"3, 8-9 : 81, 0, 20", 3, 8, true, 81, 0, 20, false, 0, 0},
        {"1, 0-127 : 0, 1-5, 0-127", 1, 2, true, 0, 1, 2, true, 1, 2},
        {"2, 4-7 : 0x7F, 0, 010-013", 2, 7, true, 127, 0, 11, true, 2, 7},
        {"0, 0-127 : 2147483648, 0, 0-127", 0, 5, false, 0, 0, 5, false, 0, 0},
        {"0,0-127:0,0,0-127 ; tight", 0, 127, true, 0, 0, 127, true, 0, 127},
        {"0, 0-127 : 0, 0, 0-127 trailing", 0, 1, true, 0, 0, 1, true, 0, 1},
        {"0, 5-4 : 0, 0, 4-5", 0, 4, false, 0, 0, 4, false, 0, 0},
        {"0, 0-127 : 0, 0 0-127", 0, 5, false, 0, 0, 5, false, 0, 0},
        {"0, 0-127 : 0, 0, -1-126", 0, 5, false, 0, 0, 5, false, 0, 0},
    };
    for (const Case& c : cases) {
        const KeyboardDescription d = described(std::string("[MIDI]\n") + c.line + "\n");
        // No line can yield -1, as negative numbers are not read, so a marker that is still there
        // proves the output was not written.
        int msb = -1, lsb = -1, prog = -1;
        ASSERT_EQ(d.midiprogram(c.bank, c.program, msb, lsb, prog), c.forward) << c.line;
        if (c.forward) {
            EXPECT_EQ(msb, c.msb) << c.line;
            EXPECT_EQ(lsb, c.lsb) << c.line;
            EXPECT_EQ(prog, c.midiprog) << c.line;
        } else {
            EXPECT_EQ(msb, -1);  // not found leaves the caller's values
            EXPECT_EQ(prog, -1);
        }
        int bank = -1, program = -1;
        // In rows that fail, the question still lies within the numbers on the line's right side,
        // so the miss comes from the line being unusable in reverse.
        ASSERT_EQ(d.keyboardprogram(c.msb, c.lsb, c.midiprog, false, bank, program), c.reverse) << c.line;
        if (c.reverse) {
            EXPECT_EQ(bank, c.rbank) << c.line;
            EXPECT_EQ(program, c.rprogram) << c.line;
        } else {
            EXPECT_EQ(bank, -1);
            EXPECT_EQ(program, -1);
        }
    }
}

// Here the single number stands on the left: all eleven MIDI programs 10 to 20 lead back to
// program 3, and going forward the lowest of them, 10, is sent.
TEST(KeyboardDescription, SingleProgramStandsForItsWholeMidiRange) {
    const KeyboardDescription d = described("[MIDI]\n5, 3 : 7, 0, 10-20\n");
    int bank = -1, program = -1;
    ASSERT_TRUE(d.keyboardprogram(7, 0, 15, false, bank, program));
    EXPECT_EQ(bank, 5);
    EXPECT_EQ(program, 3);  // not 3 + 5, which the line does not describe
    int msb = -1, lsb = -1, prog = -1;
    ASSERT_TRUE(d.midiprogram(5, 3, msb, lsb, prog));
    EXPECT_EQ(prog, 10);
}

// Program 1 would need 2147483647 + 1, which an int can't hold, and signed overflow is undefined
// in C++. The line counts as no match for that program, while program 0 still gets its answer.
TEST(KeyboardDescription, ForwardResultPastTheNumberLimitIsNotAnAnswer) {
    const KeyboardDescription d = described("[MIDI]\n0, 0-1 : 0, 0, 2147483647\n");
    int msb = -1, lsb = -1, prog = -1;
    ASSERT_TRUE(d.midiprogram(0, 0, msb, lsb, prog));
    EXPECT_EQ(prog, 2147483647);
    // Set back to the marker, or the hit before would hide whether the failed call wrote anything.
    prog = -1;
    EXPECT_FALSE(d.midiprogram(0, 1, msb, lsb, prog));
    EXPECT_EQ(prog, -1);
}

TEST(KeyboardDescription, FirstMatchingMidiLineWins) {
    // Both later lines are shadowed by the first: the second would answer the reverse question
    // with bank 9, the third the forward one with 3 as first number.
    const KeyboardDescription d = described("[MIDI]\n0, 0-127 : 0, 0, 0-127\n9, 5 : 0, 0, 5\n0, 5 : 3, 0, 9\n");
    int bank = -1, program = -1;
    ASSERT_TRUE(d.keyboardprogram(0, 0, 5, false, bank, program));
    EXPECT_EQ(bank, 0);
    EXPECT_EQ(program, 5);
    int msb = -1, lsb = -1, prog = -1;
    ASSERT_TRUE(d.midiprogram(0, 5, msb, lsb, prog));
    EXPECT_EQ(msb, 0);
}

// With the drum flag, a match outside the drum bank is passed over, but it still sets the outputs
// to the drum bank and program 0. A false return therefore doesn't mean untouched outputs; that
// holds only when no line matched at all.
TEST(KeyboardDescription, DrumLookupOnlyAcceptsTheDrumBank) {
    // MIDI program 16 fits two lines, first in bank 0 and then as program 1 of bank 2, so the flag
    // alone decides between them. Program 5 is found in bank 0 only.
    const std::string midi = "[MIDI]\n0, 0-127 : 0, 0, 0-127\n2, 1 : 0, 0, 16\n1, 0-127 : 1, 0, 0-127\n";
    const KeyboardDescription withdrums = described("[BANK]\nDRUM = 2, 0-7, Kits\n" + midi);
    const KeyboardDescription without = described(midi);
    struct Case {
        const KeyboardDescription* d;
        int msb, midiprog;
        bool drum;
        bool found;
        int bank, program;
    };
    const Case cases[] = {
        {&withdrums, 0, 16, true, true, 2, 1},    // passes the melodic line, takes the kit
        {&withdrums, 0, 16, false, true, 0, 16},  // the first match
        {&withdrums, 0, 5, true, false, 2, 0},    // only other banks: the last replacement stays
        {&withdrums, 1, 5, true, false, 2, 0},   {&without, 0, 16, true, false, -1, 0},  // no drum bank at all
        {&withdrums, 9, 5, true, false, -5, -5},  // nothing matches: the caller's values stay
    };
    for (const Case& c : cases) {
        // The marker is -5 because -1 is a real result here: the bank given when the description
        // has no DRUM entry.
        int bank = -5, program = -5;
        EXPECT_EQ(c.d->keyboardprogram(c.msb, 0, c.midiprog, c.drum, bank, program), c.found)
            << c.msb << " " << c.midiprog << " " << c.drum;
        EXPECT_EQ(bank, c.bank) << c.msb << " " << c.midiprog << " " << c.drum;
        EXPECT_EQ(program, c.program) << c.msb << " " << c.midiprog << " " << c.drum;
    }
}

TEST(KeyboardDescription, InitialisationMessagesAreStoredWithTheirLengths) {
    using Bytes = std::vector<std::uint8_t>;
    // stored is the expected buffer: each message is preceded by one byte with its length, and the
    // next follows directly.
    struct Case {
        const char* lines;
        Bytes stored;
    };
    // One number that can't be read drops its whole line: 0xB9 0x00 300 stores nothing, not the
    // first two bytes. A line without numbers adds no empty message either. Octal applies here as
    // well, so 010 is stored as 8, and in 08 the number ends before the 8.
    const Case cases[] = {
        {"0xF0 0x7E 0x7F 0x09 0x01 0xF7\n", {6, 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
        {"0xB9 0x00 300\n", {}},  // 300 is not a byte
        {"0xC9,5\n", {}},         // a comma is no separator
        {"0xC9 5 ; program\n", {2, 0xC9, 5}},
        {"0xC9 5;program\n", {2, 0xC9, 5}},
        {"; only a comment\n\n   \n", {}},
        {"0xC9 five\n", {}},
        {"08\n", {}},  // 0 then 8 without a blank between
        {"010 255 0\n", {3, 8, 255, 0}},
        {"0xB9 0x79 0x00\r\n0xFF\n", {3, 0xB9, 0x79, 0x00, 1, 0xFF}},
        {"1 2\n[OTHER]\n3 4\n", {2, 1, 2}},
    };
    for (const Case& c : cases) {
        const KeyboardDescription d = described(std::string("[MIDI-INIT]\n") + c.lines);
        EXPECT_EQ(init(d, 256), c.stored) << c.lines;
    }
}

TEST(KeyboardDescription, InitialisationMessagesRespectTheCapacity) {
    const KeyboardDescription d = described("[MIDI-INIT]\n1 2 3\n4 5 6\n7\n");
    // With their length bytes the messages take 4, 4 and 2 bytes, ten in all.
    EXPECT_EQ(init(d, 256), (std::vector<std::uint8_t>{3, 1, 2, 3, 3, 4, 5, 6, 1, 7}));
    // The second message does not fit whole and is left out; the third still does.
    EXPECT_EQ(init(d, 6), (std::vector<std::uint8_t>{3, 1, 2, 3, 1, 7}));
    // Full after the first: nothing more is read.
    EXPECT_EQ(init(d, 4), (std::vector<std::uint8_t>{3, 1, 2, 3}));
    // The length byte counts too: the three bytes of the first message need room for four, so only
    // the last message, with two, fits.
    EXPECT_EQ(init(d, 3), (std::vector<std::uint8_t>{1, 7}));
    EXPECT_EQ(init(d, 0), std::vector<std::uint8_t>{});
    // Without a buffer nothing is stored, whatever capacity is named.
    EXPECT_EQ(d.midiinit(nullptr, 256), 0u);
}

TEST(KeyboardDescription, SectionsStartAtTheirFirstTitleAndEndAtABracket) {
    struct Case {
        const char* text;
        int program;  // the MIDI program that bank 0, program 0 is found at; -1 for none
    };
    // Starting and ending follow different rules. A title counts wherever it stands in a line,
    // even inside a comment, and the section begins on the next line. A bracket ends the section
    // only as the very first character, so an indented one or one later in the line does no harm.
    // The closing bracket belongs to the title, which keeps MIDI-INIT from passing for MIDI.
    const Case cases[] = {
        {"; see [MIDI]\n0, 0 : 0, 0, 7\n[MIDI]\n0, 0 : 0, 0, 8\n", 7},  // a title in a comment counts
        {"; see [MIDI]\n[MIDI]\n0, 0 : 0, 0, 8\n", -1},                 // ...and the real title ends it
        {"[MIDI]\n[BANK]\n0, 0 : 0, 0, 8\n", -1},
        {"[MIDI]\n ; a [ later in the line\n [indented]\n0, 0 : 0, 0, 8\n", 8},
        {"[MIDI]\n1, 0 : 0, 0, 1\n[OTHER]\n[MIDI]\n0, 0 : 0, 0, 8\n", -1},  // only the first title
        {"x[MIDI]x\r\n0, 0 : 0, 0, 9\r\n", 9},
        {"[MIDI-INIT]\n0, 0 : 0, 0, 9\n", -1},
        {"[MIDI]\n\n\n0, 0 : 0, 0, 9", 9},  // the last line needs no line end
    };
    for (const Case& c : cases) {
        const KeyboardDescription d = described(c.text);
        int msb = -1, lsb = -1, prog = -1;
        EXPECT_EQ(d.midiprogram(0, 0, msb, lsb, prog), c.program >= 0) << c.text;
        if (c.program >= 0) {
            EXPECT_EQ(prog, c.program) << c.text;
        }
    }
}

TEST(KeyboardDescription, LongLinesAreReadInPiecesOf255) {
    // The rest of a long line is a line of its own: an entry, or a bracket that ends the section.
    const std::string padding(255, ' ');
    struct Case {
        std::string text;
        bool found;
    };
    // With 255 blanks in front, the entry is a whole piece of its own and is read. With 254, its
    // first digit falls into the piece before and neither part is an entry. In the second row the
    // bracket becomes the first character of a piece and so ends the section. The 100000 letters
    // make 392 full pieces and one of 40, all passed over.
    const Case cases[] = {
        {"[MIDI]\n" + padding + "0, 0 : 0, 0, 7\n", true},
        {"[MIDI]\n" + padding + "[\n0, 0 : 0, 0, 7\n", false},
        {"[MIDI]\n" + std::string(254, ' ') + "0, 0 : 0, 0, 7\n", false},  // split inside the entry
        {"[MIDI]\n" + padding + "\n0, 0 : 0, 0, 7\n", true},               // an extra empty piece
        {"[MIDI]\n" + std::string(100000, 'x') + "\n0, 0 : 0, 0, 7\n", true},
    };
    for (const Case& c : cases) {
        int msb = -1, lsb = -1, prog = -1;
        // A failure prints the length instead of the text, which can be 100000 characters long.
        EXPECT_EQ(described(c.text).midiprogram(0, 0, msb, lsb, prog), c.found) << c.text.size();
    }
}

TEST(KeyboardDescription, NulByteEndsTheTextOfALine) {
    // The s suffix keeps the NUL bytes in the text. The first line is already complete before its
    // NUL and counts; the second is cut after two numbers and doesn't. The third shows that
    // reading goes on after the line end, not that the NUL ends the section.
    const KeyboardDescription d = described("[MIDI]\n0, 0 : 0, 0, 7\0, 9\n1, 0 : 0,\0 0, 7\n2, 0 : 0, 0, 1\n"s);
    int msb = -1, lsb = -1, prog = -1;
    ASSERT_TRUE(d.midiprogram(0, 0, msb, lsb, prog));
    EXPECT_EQ(prog, 7);
    EXPECT_FALSE(d.midiprogram(1, 0, msb, lsb, prog));
    EXPECT_TRUE(d.midiprogram(2, 0, msb, lsb, prog));
    // A title split by a NUL is no title.
    EXPECT_FALSE(described("[MI\0DI]\n0, 0 : 0, 0, 1\n"s).midiprogram(0, 0, msb, lsb, prog));
}

TEST(KeyboardDescription, CorrespondencesReadFromEitherSide) {
    const KeyboardDescription d =
        described("[COMPAT-gm]\n0, 0 : 0, 0\n0, 0 : 1, 0\n1, 3 : 0, 0\n1, 3 : 9, 9\nbad line\n2, 5 : 1, 16\n"
                  "[COMPAT-gm2]\n7, 7 : 7, 7\n");
    // forward picks the call; bank and program are the question, and rbank and rprogram what the
    // outputs must hold afterwards, on a miss as well.
    struct Case {
        bool forward;
        const char* other;
        int bank, program;
        bool found;
        int rbank, rprogram;
    };
    // Several lines share a pair, and the first one wins on either side: 0, 0 leads to 0, 0 and
    // not to 1, 0, and coming back it gives 0, 0 and not 1, 3. The pair 2, 5 stands after the
    // unreadable line and is still found. gm and gm2 stay apart, though one name begins with the
    // other.
    const Case cases[] = {
        {true, "gm", 0, 0, true, 0, 0},  // first line for (0, 0)
        {true, "gm", 1, 3, true, 0, 0},    {true, "gm", 2, 5, true, 1, 16},
        {true, "gm", 4, 4, false, 0, 4},  // preset (0, program)
        {true, "gm2", 0, 0, false, 0, 0},  {true, "gm2", 7, 7, true, 7, 7},
        {false, "gm", 0, 0, true, 0, 0},  // first line ending in (0, 0)
        {false, "gm", 1, 0, true, 0, 0},   {false, "gm", 1, 16, true, 2, 5},
        {false, "gm", 5, 5, false, 0, -3},  // bank preset to 0, program left alone
        {false, "x", 0, 0, false, 0, -3},
    };
    for (const Case& c : cases) {
        // -3 shows which outputs a miss writes. Forward, the bank becomes 0 and the program the
        // one asked for; in reverse only the bank is set and the program keeps its -3.
        int bank = -3, program = -3;
        const bool found = c.forward ? d.compatforward(c.other, c.bank, c.program, bank, program)
                                     : d.compatreverse(c.other, c.bank, c.program, bank, program);
        EXPECT_EQ(found, c.found) << c.forward << " " << c.other << " " << c.bank << "," << c.program;
        EXPECT_EQ(bank, c.rbank) << c.forward << " " << c.other << " " << c.bank << "," << c.program;
        EXPECT_EQ(program, c.rprogram) << c.forward << " " << c.other << " " << c.bank << "," << c.program;
    }

    // The forward preset does not depend on a text having been read: asked for 1, 9, a description
    // that was not opened still leaves 0, 9.
    KeyboardDescription closed;
    int bank = -3, program = -3;
    EXPECT_FALSE(closed.compatforward("gm", 1, 9, bank, program));
    EXPECT_EQ(bank, 0);
    EXPECT_EQ(program, 9);
}
