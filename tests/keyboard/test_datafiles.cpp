// The keyboard descriptions shipped in data/: they are what the generator writes, they read as the
// descriptions they mean to be, and a style program sent to any of the keyboards comes back as
// itself wherever the keyboard has that sound.
#include "data/tools/KeyboardFiles.h"
#include "keyboard/KeyboardDescription.h"
#include "keyboard/MapProgram.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const keyboards[] = {"i1", "i2", "i3", "i4s", "i5", "i5m", "ix300", "i30", "is40", "is50", "gm", "xg"};

std::string shippedpath(const std::string& keyboard) {
    return (fs::path(DATA_DIR) / ("krg" + keyboard + ".p")).string();
}

std::string readall(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// A style program: items 0 to 127 are bank 0 (A11 to B88), 128 to 255 bank 1 (C11 to D88), 256 to
// 263 bank 2 (Dr1 to Dr8), as the program list of the style dialogs counts them.
constexpr int styleprograms = 264;
struct StyleProgram {
    int bank;
    int program;
};
StyleProgram item(int i) {
    return i < 128 ? StyleProgram{0, i} : i < 256 ? StyleProgram{1, i - 128} : StyleProgram{2, i - 256};
}

struct MidiSelection {
    bool translated;  // false: the translation failed and the bare program number is sent
    int msb;
    int lsb;
    int program;
};

// What the conversion to MIDI sends for a style program.
MidiSelection tomidi(const KeyboardDescription& i3, const KeyboardDescription& keyboard, StyleProgram p) {
    int bank = 0, program = 0;
    if (!mapprogram(i3, p.bank, p.program, keyboard, bank, program)) return {false, 0, 0, p.program};
    MidiSelection m{true, 0, 0, 0};
    keyboard.midiprogram(bank, program, m.msb, m.lsb, m.program);
    return m;
}

// What the conversion from MIDI stores for a received selection on a drum track or another one.
StyleProgram fromMidi(const KeyboardDescription& keyboard, const KeyboardDescription& i3, const MidiSelection& m,
                      bool drumtrack) {
    int bank = 0, program = m.program & 63;
    keyboard.keyboardprogram(m.msb, m.lsb, m.program, drumtrack, bank, program);
    StyleProgram result{0, 0};
    mapprogram(keyboard, bank, program, i3, result.bank, result.program);
    return result;
}

// What comes back where a keyboard lacks a sound.
enum class Back {
    same,        // the program itself
    sentnumber,  // untranslated (no such bank): bank 0, the same program number
    gmsound,     // bank 0, the program whose General MIDI sound was sent
    firstkit,    // Dr1
};
struct Expectation {
    int first;  // items, inclusive
    int last;
    Back back;
};

// C bank programs that XG plays with a variation voice of their own (C14, C15, C17, C21, C23,
// C25, C28, C37, C41, C43, C55).
const int xgownvoices[] = {3, 4, 6, 8, 10, 12, 15, 22, 24, 26, 36};

std::vector<Expectation> expectations(const std::string& keyboard) {
    const std::vector<Expectation> full = {{0, 263, Back::same}};
    // No user programs D11 to D88 and no user kits Dr7, Dr8.
    const std::vector<Expectation> nouser = {
        {0, 191, Back::same}, {192, 255, Back::sentnumber}, {256, 261, Back::same}, {262, 263, Back::firstkit}};
    // General MIDI sounds only, six kits.
    const std::vector<Expectation> gmonly = {{0, 127, Back::same},
                                             {128, 191, Back::gmsound},
                                             {192, 255, Back::sentnumber},
                                             {256, 261, Back::same},
                                             {262, 263, Back::firstkit}};
    if (keyboard == "i4s" || keyboard == "ix300") return nouser;
    if (keyboard == "i5" || keyboard == "i5m") return gmonly;
    if (keyboard == "gm" || keyboard == "xg") {
        std::vector<Expectation> e = {{0, 127, Back::same},
                                      {128, 191, Back::gmsound},
                                      {192, 255, Back::sentnumber},
                                      {256, 260, Back::same},       // kits with a GS numbered match
                                      {261, 263, Back::firstkit}};  // perc kit and user kits
        if (keyboard == "xg")
            for (int c : xgownvoices) e.insert(e.begin(), {128 + c, 128 + c, Back::same});
        return e;
    }
    return full;
}

Back expectedback(const std::vector<Expectation>& table, int i) {
    for (const Expectation& e : table)
        if (i >= e.first && i <= e.last) return e.back;
    return Back::same;
}

}  // namespace

TEST(DataFiles, CheckedInFilesAreTheGeneratorsOutput) {
    // After changing the tables: build the makekeyboards target and run it on the data folder.
    const std::vector<KeyboardFile> files = keyboardfiles();
    ASSERT_EQ(files.size(), std::size(keyboards));
    for (const KeyboardFile& file : files) {
        const std::string shipped = readall((fs::path(DATA_DIR) / file.name).string());
        if (shipped == file.text) continue;
        const std::vector<std::string> want = lines(file.text);
        const std::vector<std::string> have = lines(shipped);
        std::size_t n = 0;
        while (n < want.size() && n < have.size() && want[n] == have[n]) ++n;
        ADD_FAILURE() << file.name << " differs from the generator at line " << n + 1
                      << ":\n  generated: " << (n < want.size() ? want[n] : "(end)")
                      << "\n  checked in: " << (n < have.size() ? have[n] : "(end)");
    }
}

TEST(DataFiles, EveryMenuKeyboardIsShippedUnderItsName) {
    for (const char* keyboard : keyboards) {
        const KeyboardDescription d(shippedpath(keyboard));
        ASSERT_TRUE(d.isopen()) << keyboard;
        EXPECT_EQ(d.keyboardname(), keyboard);
        EXPECT_GE(d.drumbank(), 0) << keyboard;
        // Every file has the three sections, the set-up one empty where the model needs none.
        const std::string text = readall(shippedpath(keyboard));
        for (const char* title : {"\n[BANK]", "\n[MIDI]", "\n[MIDI-INIT]"})
            EXPECT_NE(text.find(title), std::string::npos) << keyboard << " lacks " << title + 1;
    }
}

TEST(DataFiles, BracketsOnlyInSectionTitles) {
    // A title inside a comment would start that section early; a line beginning with a bracket ends one.
    const std::string titles[] = {"[KEYBOARD]", "[BANK]", "[MIDI]", "[MIDI-INIT]", "[COMPAT-i3]"};
    for (const char* keyboard : keyboards) {
        for (const std::string& line : lines(readall(shippedpath(keyboard)))) {
            if (line.find('[') == std::string::npos && line.find(']') == std::string::npos) continue;
            bool istitle = false;
            for (const std::string& t : titles) istitle = istitle || line == t;
            EXPECT_TRUE(istitle) << keyboard << ": " << line;
        }
    }
}

TEST(DataFiles, SetUpMessages) {
    using Bytes = std::vector<std::uint8_t>;
    auto stored = [](const std::string& keyboard) {
        std::uint8_t buffer[256];
        const std::size_t n = KeyboardDescription(shippedpath(keyboard)).midiinit(buffer, sizeof buffer);
        return Bytes(buffer, buffer + n);
    };
    EXPECT_EQ(stored("gm"), (Bytes{6, 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));  // General MIDI System On
    EXPECT_EQ(stored("xg"), (Bytes{9, 0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}));  // XG System On
    EXPECT_EQ(stored("i3"), Bytes{});
    // A channel message for a style channel would be written into every variant file and packed
    // back as a style event, so a style would grow by one event per track on each round trip.
    for (const char* keyboard : keyboards) {
        const Bytes init = stored(keyboard);
        for (std::size_t at = 0; at < init.size(); at += 1 + init[at]) {
            ASSERT_GT(init[at], 0) << keyboard;
            const std::uint8_t status = init[at + 1];
            const bool channelmessage = status >= 0x80 && status < 0xF0;
            EXPECT_FALSE(channelmessage && (status & 0x0F) >= 9 && (status & 0x0F) <= 14)
                << keyboard << ": set-up message with status " << int(status);
        }
    }
}

TEST(DataFiles, StyleProgramsComeBackFromEveryKeyboard) {
    const KeyboardDescription i3(shippedpath("i3"));
    ASSERT_TRUE(i3.isopen());
    for (const char* name : keyboards) {
        const KeyboardDescription keyboard(shippedpath(name));
        ASSERT_TRUE(keyboard.isopen()) << name;
        const std::vector<Expectation> table = expectations(name);
        for (int i = 0; i < styleprograms; ++i) {
            const StyleProgram p = item(i);
            const bool drums = p.bank == 2;
            const MidiSelection sent = tomidi(i3, keyboard, p);
            const StyleProgram back = fromMidi(keyboard, i3, sent, drums);
            const std::string what = std::string(name) + " program " + std::to_string(p.bank) + "," +
                                     std::to_string(p.program) + " sent as " + std::to_string(sent.msb) + "/" +
                                     std::to_string(sent.lsb) + "/" + std::to_string(sent.program);
            EXPECT_LE(sent.msb, 127) << what;
            EXPECT_LE(sent.lsb, 127) << what;
            EXPECT_LE(sent.program, 127) << what;
            switch (expectedback(table, i)) {
                case Back::same:
                    EXPECT_TRUE(sent.translated) << what;
                    EXPECT_EQ(back.bank, p.bank) << what;
                    EXPECT_EQ(back.program, p.program) << what;
                    break;
                case Back::sentnumber:
                    EXPECT_FALSE(sent.translated) << what;
                    EXPECT_EQ(back.bank, 0) << what;
                    EXPECT_EQ(back.program, p.program) << what;
                    break;
                case Back::gmsound:
                    EXPECT_TRUE(sent.translated) << what;
                    EXPECT_EQ(sent.msb, 0) << what;
                    EXPECT_EQ(sent.lsb, 0) << what;
                    EXPECT_EQ(back.bank, 0) << what;
                    EXPECT_EQ(back.program, sent.program) << what;
                    break;
                case Back::firstkit:
                    EXPECT_TRUE(sent.translated) << what;
                    EXPECT_EQ(back.bank, 2) << what;
                    EXPECT_EQ(back.program, 0) << what;
                    break;
            }
        }
    }
}

TEST(DataFiles, MelodicProgramOnADrumTrackComesBackAsTheFirstKit) {
    // The drum and percussion tracks read MIDI with the drum flag: a melodic program found only
    // outside the drum bank leaves the drum bank's program 0.
    const KeyboardDescription i3(shippedpath("i3"));
    for (const char* name : {"i3", "gm", "i30"}) {
        const KeyboardDescription keyboard(shippedpath(name));
        const StyleProgram agogo{0, 113};  // B72 Agogo, a percussion track's sound
        const StyleProgram back = fromMidi(keyboard, i3, tomidi(i3, keyboard, agogo), true);
        EXPECT_EQ(back.bank, 2) << name;
        EXPECT_EQ(back.program, 0) << name;
    }
}

TEST(DataFiles, GeneralMidiSoundsAMusicianWouldPick) {
    const KeyboardDescription i3(shippedpath("i3"));
    const KeyboardDescription gm(shippedpath("gm"));
    const KeyboardDescription xg(shippedpath("xg"));
    struct Case {
        const KeyboardDescription* keyboard;
        StyleProgram style;
        int msb, lsb, program;
    };
    const Case cases[] = {
        {&gm, {0, 0}, 0, 0, 0},      // A11 Piano: Acoustic Grand Piano
        {&gm, {0, 127}, 0, 0, 127},  // B88 Gunshot
        {&gm, {1, 12}, 0, 0, 21},    // C25 Akordeon 1: Accordion
        {&gm, {1, 59}, 0, 0, 58},    // C84 TubaShod: Tuba
        {&gm, {1, 32}, 0, 0, 32},    // C51 WoodBass: Acoustic Bass
        {&gm, {1, 63}, 0, 0, 7},     // C88 Metal Clav: Clavi
        {&gm, {2, 0}, 0, 0, 0},      // Dr1 GM Kit: Standard
        {&gm, {2, 4}, 0, 0, 40},     // Dr5 Brush Kit: Brush
        {&gm, {2, 6}, 0, 0, 0},      // Dr7 User1 Kit: the first kit
        {&xg, {1, 3}, 0, 40, 0},     // C14 Piano&Str: PianoStr
        {&xg, {1, 12}, 0, 32, 21},   // C25 Akordeon 1: AccordIt
        {&xg, {1, 59}, 0, 0, 58},    // C84 TubaShod: Tuba
        {&xg, {2, 1}, 127, 0, 16},   // Dr2 Power Kit: Rock Kit
    };
    for (const Case& c : cases) {
        const MidiSelection m = tomidi(i3, *c.keyboard, c.style);
        const std::string what =
            c.keyboard->keyboardname() + " " + std::to_string(c.style.bank) + "," + std::to_string(c.style.program);
        EXPECT_TRUE(m.translated) << what;
        EXPECT_EQ(m.msb, c.msb) << what;
        EXPECT_EQ(m.lsb, c.lsb) << what;
        EXPECT_EQ(m.program, c.program) << what;
    }
}

TEST(DataFiles, ModelsWithoutTheCBankPlayTheSameSoundsAsGeneralMidi) {
    const KeyboardDescription i3(shippedpath("i3"));
    const KeyboardDescription gm(shippedpath("gm"));
    for (const char* name : {"i5", "i5m"}) {
        const KeyboardDescription keyboard(shippedpath(name));
        for (int c = 0; c < 64; ++c) {
            const MidiSelection here = tomidi(i3, keyboard, {1, c});
            const MidiSelection there = tomidi(i3, gm, {1, c});
            EXPECT_EQ(here.program, there.program) << name << " C bank program " << c;
        }
    }
}
