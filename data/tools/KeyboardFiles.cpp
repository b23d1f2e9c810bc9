/*
 * Builds the text of the keyboard description files in memory and hands them back with their file
 * names; nothing is written to disk here. The tables at the top hold program and kit names and the
 * correspondences between the i3's numbering and other devices. Three builders, one for i3-like
 * models, one for later models and a pair for General MIDI and XG, fill a Writer section by
 * section: introduction, keyboard name, banks, MIDI selection, set-up messages, correspondence
 * with the i3. Line order inside a section matters, because the first line that fits wins when the
 * descriptions are read.
 */
#include "data/tools/KeyboardFiles.h"

#include <cstddef>
#include <string>
#include <vector>

namespace {

// The style numbering: bank 0 holds 128 programs in General MIDI order, bank 1 the 64 programs of
// the C bank and 64 user programs, bank 2 the drum kits.
constexpr int programsperbank = 128;
// Bank 1 is split here: programs 0 to 63 have names in cbanknames and entries in nearestgm, 64 to
// 127 are user programs without either.
constexpr int cprograms = 64;
constexpr int i3kits = 8;
// Models with preset kits only lack the two user kits.
constexpr int presetkits = 6;

// Indexed by the program number in bank 0. One row is one panel group of eight, so the first row
// is A11 to A18 and the ninth starts bank letter B.
const char* const bank0names[programsperbank] = {
    "Piano",      "BritePiano", "HammerPno",  "HonkeyTonk", "New Tines",  "Digi Piano", "Harpsicord", "Clav",
    "Celesta",    "Glocken",    "Music Box",  "Vibes",      "Marimba",    "Xylophon",   "Tubular",    "Santur",
    "Full Organ", "Perc Organ", "BX-3 Organ", "ChurchPipe", "Positive",   "Musette",    "Harmonica",  "Tango",
    "ClassicGtr", "A.Guitar",   "JazzGuitar", "Clean Gtr",  "MuteGuitar", "Over Drive", "DistGuitar", "RockMonics",
    "Jazz Bass",  "Deep Bass",  "Pick Bass",  "Fretless",   "SlapBass 1", "SlapBass 2", "SynthBass1", "SynthBass2",
    "Violin",     "Viola",      "Cello",      "ContraBass", "TremoloStr", "Pizzicato",  "Harp",       "Timpani",
    "Marcato",    "SlowString", "Analog Pad", "String Pad", "Choir",      "Doo Voice",  "Voices",     "Orch Hit",
    "Trumpet",    "Trombone 1", "Tuba",       "Muted Trpt", "FrenchHorn", "Brass",      "SynBrass 1", "SynBrass 2",
    "SopranoSax", "Alto Sax",   "Tenor Sax",  "Bari Sax",   "Sweet Oboe", "EnglishHrn", "BasoonOboe", "Clarinet",
    "Piccolo",    "Flute",      "Recorder",   "Pan Flute",  "Bottle",     "Shakuhachi", "Whistle",    "Ocarina",
    "SquareWave", "Saw Wave",   "SynCaliope", "Syn Chiff",  "Charang",    "AirChorus",  "Rezzo4ths",  "Bass&Lead",
    "Fantasia",   "Warm Pad",   "Poly Pad",   "Ghost Pad",  "BowedGlas",  "Metal Pad",  "Halo Pad",   "Sweep",
    "Ice Rain",   "SoundTrack", "Crystal",    "Atmosphere", "Brightness", "Goblin",     "Echo Drop",  "Star Theme",
    "Sitar",      "Banjo",      "Shamisen",   "Koto",       "Kalimba",    "Scotland",   "Fiddle",     "Shanai",
    "Metal Bell", "Agogo",      "SteelDrums", "Woodblock",  "Taiko",      "Tom",        "Synth Tom",  "Rev Cymbal",
    "Fret Noise", "NoiseChiff", "Seashore",   "Birds",      "Telephone",  "Helicopter", "Stadium!!",  "Gunshot",
};

// Indexed by the program number in bank 1. Entry n here and entry n of nearestgm describe the same
// program, so both tables must keep the same order.
const char* const cbanknames[cprograms] = {
    "MIDI Piano", "Pad Piano",  "Fresh Air",  "Piano&Str",  "Hard Tines", "DigiPiano2", "Whirly",     "HousePiano",
    "60's Organ", "Gospel Org", "HamNCheese", "Perc&Rotor", "Akordeon 1", "Akordeon 2", "Hackbrett",  "Mando Trem",
    "L&R A.Gtrs", "ElectricAc", "PedalSteel", "Harmonics",  "HollowBody", "PickedMute", "Funky Gtr",  "Clean Funk",
    "Strummers",  "E. Guitars", "L&R E.Gtrs", "Dirty Funk", "DirtyMutes", "DistoMutes", "StereoDist", "PowerChord",
    "WoodBass",   "DiscoBass",  "Funk Bass",  "PickBass 2", "Bass/Mute",  "Gtr/Bass",   "SlapBass 3", "Deep Slap",
    "StringOct",  "Analog Pad", "i3 Strings", "AirVoxDbl",  "Airways",    "The Voices", "BellPad",    "SynPad",
    "FluteClar",  "Clarn Ens",  "PerkySaxes", "Mute Ens.",  "BriteBones", "Trumpets!!", "Tromb Ens",  "Brass Band",
    "Euro Bass",  "House Bass", "Rap Bass",   "TubaShod",   "SynBrass 3", "Comp Thing", "Lead Stab",  "Metal Clav",
};

// Runs parallel to bank0names, with the same program number in both. The names go into the notes
// behind the entries and have no effect on the numbers.
const char* const gmnames[programsperbank] = {
    "Acoustic Grand Piano",
    "Bright Acoustic Piano",
    "Electric Grand Piano",
    "Honky-tonk Piano",
    "Electric Piano 1",
    "Electric Piano 2",
    "Harpsichord",
    "Clavi",
    "Celesta",
    "Glockenspiel",
    "Music Box",
    "Vibraphone",
    "Marimba",
    "Xylophone",
    "Tubular Bells",
    "Dulcimer",
    "Drawbar Organ",
    "Percussive Organ",
    "Rock Organ",
    "Church Organ",
    "Reed Organ",
    "Accordion",
    "Harmonica",
    "Tango Accordion",
    "Acoustic Guitar (nylon)",
    "Acoustic Guitar (steel)",
    "Electric Guitar (jazz)",
    "Electric Guitar (clean)",
    "Electric Guitar (muted)",
    "Overdriven Guitar",
    "Distortion Guitar",
    "Guitar Harmonics",
    "Acoustic Bass",
    "Electric Bass (finger)",
    "Electric Bass (pick)",
    "Fretless Bass",
    "Slap Bass 1",
    "Slap Bass 2",
    "Synth Bass 1",
    "Synth Bass 2",
    "Violin",
    "Viola",
    "Cello",
    "Contrabass",
    "Tremolo Strings",
    "Pizzicato Strings",
    "Orchestral Harp",
    "Timpani",
    "String Ensemble 1",
    "String Ensemble 2",
    "Synth Strings 1",
    "Synth Strings 2",
    "Choir Aahs",
    "Voice Oohs",
    "Synth Voice",
    "Orchestra Hit",
    "Trumpet",
    "Trombone",
    "Tuba",
    "Muted Trumpet",
    "French Horn",
    "Brass Section",
    "Synth Brass 1",
    "Synth Brass 2",
    "Soprano Sax",
    "Alto Sax",
    "Tenor Sax",
    "Baritone Sax",
    "Oboe",
    "English Horn",
    "Bassoon",
    "Clarinet",
    "Piccolo",
    "Flute",
    "Recorder",
    "Pan Flute",
    "Blown Bottle",
    "Shakuhachi",
    "Whistle",
    "Ocarina",
    "Lead 1 (square)",
    "Lead 2 (sawtooth)",
    "Lead 3 (calliope)",
    "Lead 4 (chiff)",
    "Lead 5 (charang)",
    "Lead 6 (voice)",
    "Lead 7 (fifths)",
    "Lead 8 (bass + lead)",
    "Pad 1 (new age)",
    "Pad 2 (warm)",
    "Pad 3 (polysynth)",
    "Pad 4 (choir)",
    "Pad 5 (bowed)",
    "Pad 6 (metallic)",
    "Pad 7 (halo)",
    "Pad 8 (sweep)",
    "FX 1 (rain)",
    "FX 2 (soundtrack)",
    "FX 3 (crystal)",
    "FX 4 (atmosphere)",
    "FX 5 (brightness)",
    "FX 6 (goblins)",
    "FX 7 (echoes)",
    "FX 8 (sci-fi)",
    "Sitar",
    "Banjo",
    "Shamisen",
    "Koto",
    "Kalimba",
    "Bag pipe",
    "Fiddle",
    "Shanai",
    "Tinkle Bell",
    "Agogo",
    "Steel Drums",
    "Woodblock",
    "Taiko Drum",
    "Melodic Tom",
    "Synth Drum",
    "Reverse Cymbal",
    "Guitar Fret Noise",
    "Breath Noise",
    "Seashore",
    "Bird Tweet",
    "Telephone Ring",
    "Helicopter",
    "Applause",
    "Gunshot",
};

// The General MIDI program (counted from 0) nearest to each C bank program, for devices without
// the C bank.
const int nearestgm[cprograms] = {
    0,  0,  1,  0,  4,  5,  4,  1,   // C11-C18 pianos
    16, 16, 16, 17, 21, 21, 15, 25,  // C21-C28 organs, accordions, dulcimer, mandolin
    25, 25, 26, 31, 26, 28, 28, 27,  // C31-C38 guitars
    25, 27, 27, 29, 28, 30, 30, 30,  // C41-C48 guitars
    32, 33, 33, 34, 34, 33, 36, 37,  // C51-C58 basses
    48, 50, 48, 53, 54, 52, 88, 90,  // C61-C68 strings, voices, pads
    73, 71, 65, 59, 57, 56, 57, 61,  // C71-C78 woodwinds, brass
    38, 39, 38, 58, 62, 81, 81, 7,   // C81-C88 synth basses, tuba, synths, clav
};

// XG variation voices (bank select MSB 0, LSB below) that come closer to a C bank program than the
// plain General MIDI voice. An XG device without the voice plays the program's plain voice.
struct XgVoice {
    // The program in the i3's bank 1 that this voice stands for.
    int cprogram;
    int lsb;
    int program;
    const char* name;
};
// The first entry says that program 3, C14 Piano&Str, is played by voice 40, 0. xgfile() uses the
// table twice, for the MIDI lines and for the correspondence lines, so one entry here changes both
// sections.
const XgVoice xgvoices[] = {
    {3, 40, 0, "PianoStr"},   {4, 40, 4, "HardEl.P"},   {6, 64, 4, "60sEl.P"},    {8, 33, 16, "60sDrOr1"},
    {10, 66, 16, "CheezOrg"}, {12, 32, 21, "AccordIt"}, {15, 96, 25, "Mandolin"}, {22, 40, 28, "FunkGtr1"},
    {24, 35, 25, "12StrGtr"}, {26, 32, 27, "ChorusGt"}, {36, 28, 34, "MutePkBa"},
};

// The i3's drum kits: name, the program change that selects it on the drum channel, and the
// General MIDI (GS numbered) kit nearest to it; -1 for the user kits, whose sound is not known.
struct Kit {
    const char* name;
    int midi;
    int gmkit;
};
// The position is the kit's program in bank 2, so the order is fixed by Dr1 to Dr8. The two
// numbers of an entry can differ: Perc Kit is selected with 48 on the i3 but falls back to kit 0
// elsewhere. The user kits stand last, which lets a model with preset kits use the first six
// entries.
const Kit kits[i3kits] = {
    {"GM Kit", 0, 0},      {"Power Kit", 16, 16}, {"Analog Kit", 25, 25}, {"Jazz Kit", 32, 32},
    {"Brush Kit", 40, 40}, {"Perc Kit", 48, 0},   {"User1 Kit", 64, -1},  {"User2 Kit", 65, -1},
};
// Covers the gmkit values that occur in the kits table; the callers skip -1 before they ask. A new
// gmkit value there needs a case here and in xgkitname(), or its note will start with an empty
// name.
const char* gmkitname(int program) {
    switch (program) {
        case 0:
            return "Standard";
        case 16:
            return "Power";
        case 25:
            return "Analog (TR-808)";
        case 32:
            return "Jazz";
        case 40:
            return "Brush";
        default:
            return "";
    }
}
const char* xgkitname(int program) {
    switch (program) {
        case 0:
            return "Standard Kit";
        case 16:
            return "Rock Kit";
        case 25:
            return "Analog Kit";
        case 32:
            return "Jazz Kit";
        case 40:
            return "Brush Kit";
        default:
            return "";
    }
}

// The later models' sixteen kits: name, program change; and where each i3 kit sits among them.
struct LaterKit {
    const char* name;
    int midi;
};
constexpr int laterkitcount = 16;
// The position is the kit's program in bank 8 of the description, the number is the program change
// that selects it. laterkitofi3 refers to positions, so inserting a kit shifts its entries.
const LaterKit laterkits[laterkitcount] = {
    {"Standard", 0}, {"Standard 2", 1}, {"Room", 8},    {"Power", 16},     {"Electronic", 24}, {"Analog", 25},
    {"Dance", 26},   {"Jazz", 32},      {"Brush", 40},  {"Orchestra", 48}, {"Perc", 49},       {"Latin", 50},
    {"Ethnic", 52},  {"SFX", 56},       {"User 1", 64}, {"User 2", 65},
};
// Indexed by i3 kit, giving a position in laterkits: Perc Kit, i3 kit 5, is found at position 10,
// whose program change is 49.
const int laterkitofi3[i3kits] = {0, 3, 5, 7, 8, 10, 14, 15};
// The later models keep the i3's C bank and a user bank under these numbers, the kits in bank 8.
constexpr int laterc = 3;
constexpr int lateruser = 4;
// A bank number within the description. It is not sent: the MIDI lines for these kits use bank
// select 0.
constexpr int laterdrums = 8;
// XG selects drum kits with bank select MSB 127; here that is bank 128, above the voice banks.
constexpr int xgdrums = 128;

// Declared ahead because number() calls it before its definition.
std::string padleft(const std::string& text, std::size_t width);
std::string number(int value, std::size_t width) {
    return padleft(std::to_string(value), width);
}

// Text that already fills the width comes back whole, never cut. The test also keeps the unsigned
// subtraction from wrapping around.
std::string padleft(const std::string& text, std::size_t width) {
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string padright(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// The label a program carries on the i3's panel: A11 to D88, Dr1 to Dr8.
std::string i3code(int bank, int program) {
    // The drum bank has a plain running number, so it leaves before the letter and digits are
    // worked out.
    if (bank == 2) return "Dr" + std::to_string(program + 1);
    // Each bank spans two letters of 64 programs: bank 0 gives A and B, bank 1 gives C and D.
    const char letter = static_cast<char>((bank == 0 ? 'A' : 'C') + program / 64);
    // The two digits are the group of eight and the place in it, both from 1. Bank 0, program 77:
    // letter B, remainder 13, group 2, place 6, so B26.
    return std::string(1, letter) + std::to_string(program % 64 / 8 + 1) + std::to_string(program % 8 + 1);
}

// Panel code and name for the notes: bank 1, program 10 gives "C23 HamNCheese". The tables are
// indexed without a check, so the program must lie in 0 to 127 for banks 0 and 1 and in 0 to 7 for
// bank 2; any bank other than 0 and 1 is taken as the drum kits.
std::string i3label(int bank, int program) {
    std::string name;
    if (bank == 0)
        name = bank0names[program];
    else if (bank == 1)
        name = program < cprograms ? cbanknames[program] : "user";
    else
        name = kits[program].name;
    return i3code(bank, program) + " " + name;
}

// A single number is written alone, as 5, and a span as 0-127; both ends belong to it.
std::string range(int first, int last) {
    return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}

// Collects one description as text. The methods append at the end, so the order of the calls is
// the order of the lines in the file, and nothing can be changed once added.
class Writer {
public:
    void comment(const std::string& text) { text_ += text.empty() ? ";\n" : "; " + text + "\n"; }
    void blank() { text_ += "\n"; }
    void header(const std::string& title) { text_ += title + "\n"; }
    // Pads the entry so that the notes line up in a column. The blank added before padding
    // separates the entry from its semicolon even when the entry is longer than the width. Without
    // a note the line ends after the entry.
    void entry(const std::string& text, const std::string& note, std::size_t width = 28) {
        text_ += note.empty() ? text + "\n" : padright(text + " ", width) + "; " + note + "\n";
    }

    // The name is padded to four characters, the length of USER and DRUM. bank("GM", 0, 0, 127,
    // "AB", ...) gives the entry GM = 0, 0-127, AB, apart from the padding.
    void bank(const std::string& name, int bank, int first, int last, const std::string& label,
              const std::string& note) {
        entry(padright(name, 4) + " = " + std::to_string(bank) + ", " + range(first, last) + ", " + label, note);
    }
    // The description's own bank and programs stand left of the colon, what is sent over MIDI
    // stands right of it. Power Kit on the i3 becomes 2, 1 : 0, 0, 16, apart from the padding:
    // bank 2, program 1 is reached with bank select 0, 0 and program change 16.
    void midi(int bank, int first, int last, int msb, int lsbfirst, int lsblast, int progfirst, int proglast,
              const std::string& note) {
        entry(number(bank, 3) + ", " + padright(range(first, last), 7) + " : " + number(msb, 3) + ", " +
                  padleft(range(lsbfirst, lsblast), 5) + ", " + range(progfirst, proglast),
              note, 36);
    }
    // This keyboard's program stands on the left and the i3's on the right. Swapped arguments
    // would still give a line that reads well, but it would translate the wrong way round.
    void compat(int bank, int program, int otherbank, int otherprogram, const std::string& note) {
        entry(number(bank, 3) + ", " + number(program, 3) + " : " + number(otherbank, 3) + ", " +
                  number(otherprogram, 3),
              note, 22);
    }

    // Refers to the Writer's own buffer. The builders return a std::string by value, so the text
    // is copied before their local Writer goes away.
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Comes first in a description and explains the format to whoever edits the file. The wording
// speaks of a title in brackets without spelling one out, because by the rule given here a title
// inside a comment would start its section at that spot. Comments added elsewhere have to respect
// this too.
void introduction(Writer& w, const std::string& title, const std::vector<std::string>& about) {
    w.comment("Keyboard description: " + title);
    w.comment("");
    for (const std::string& line : about) w.comment(line);
    w.comment("");
    w.comment("How to edit: this is plain text read line by line. A semicolon starts a comment. Numbers");
    w.comment("are decimal, or hexadecimal after 0x; a range is written first-last. A section starts on");
    w.comment("the line after its title in brackets and ends before the next line that begins with a");
    w.comment("bracket; a line that does not read as an entry is skipped. Never write a section title");
    w.comment("inside a comment: it would start that section there. Programs count from 0.");
    w.comment("");
    w.comment("The style files number their programs like the i3: bank 0 holds A11 to B88 (programs 0");
    w.comment("to 127, in General MIDI order), bank 1 holds C11 to C88 (0 to 63) and the user programs");
    w.comment("D11 to D88 (64 to 127), bank 2 holds the drum kits Dr1 to Dr8 (0 to 7).");
    w.blank();
}

// The explanation goes before the title, because the name has to be on the line directly after it.
void keyboardsection(Writer& w, const std::string& name, const std::string& title) {
    w.comment("The keyboard's name, on the line right after the title; other descriptions use it for");
    w.comment("their correspondence tables.");
    w.header("[KEYBOARD]");
    w.entry(name, title);
    w.blank();
}

// Ends with the title, so that the caller's bank() lines follow as the content of the section.
// midiintro() and compatintro() work the same way.
void bankintro(Writer& w) {
    w.comment("Banks: name = bank, first-last program, label. The bank named DRUM holds the drum kits.");
    w.comment("Two keyboards translate a bank of the same name and size program by program.");
    w.header("[BANK]");
}

// Since the first fitting line wins, callers must put a line for a special case before the wider
// range that would also cover it.
void midiintro(Writer& w) {
    w.comment("MIDI selection: bank, first-last program : bank select MSB, LSB, first-last MIDI program.");
    w.comment("The first line that fits wins, in both directions.");
    w.header("[MIDI]");
}

// An empty list still writes the title, followed by a blank line, so the section exists but has no
// messages.
void initsection(Writer& w, const std::vector<std::pair<std::string, std::string>>& messages) {
    w.comment("Set-up messages sent at the start of every MIDI file, one message per line, bytes");
    w.comment("separated by blanks.");
    w.header("[MIDI-INIT]");
    for (const auto& [bytes, note] : messages) w.entry(bytes, note);
    w.blank();
}

// The i-series models need no set-up. Channel messages for channels 10 to 15 must not go here:
// they would land in every variant file and come back as style events when the files are packed.
std::vector<std::pair<std::string, std::string>> noinit() {
    return {};
}

void compatintro(Writer& w) {
    w.comment("Correspondence with the i3: this keyboard's bank, program : the i3's bank, program.");
    w.comment("A style converted for this keyboard looks its i3 program up on the right; MIDI coming");
    w.comment("back looks this keyboard's program up on the left, and the first line for it wins, so");
    w.comment("a program that several i3 programs share lists the one to come back as first.");
    w.header("[COMPAT-i3]");
}

// Lines for a keyboard whose General MIDI bank is bank 0: each C bank program goes to its nearest
// General MIDI sound, behind the bank 0 program of that sound so that it comes back unchanged.
// C bank programs in `except` are left out (they have a closer sound of their own).
void nearestgmlines(Writer& w, const std::vector<int>& except) {
    // Going through the General MIDI programs on the outside groups all lines that share a left
    // side. Program 0 gives 0, 0 : 0, 0 first and then the lines for C11, C12 and C14, programs 0,
    // 1 and 3 of the C bank. A program that is nearest to no C program gets no line; the banks
    // named GM already correspond by number.
    for (int gm = 0; gm < programsperbank; ++gm) {
        bool first = true;
        for (int c = 0; c < cprograms; ++c) {
            if (nearestgm[c] != gm) continue;
            bool skipped = false;
            // The exceptions are sorted out before the bank 0 line is written, so a group left
            // without members adds nothing. In the XG file program 4 is such a case: its two C
            // programs, 4 and 6, both have voices of their own.
            for (int e : except) skipped = skipped || e == c;
            if (skipped) continue;
            // Written once per group and ahead of the C bank lines. If it came later, MIDI coming
            // back with this program would be read as a C bank program.
            if (first) w.compat(0, gm, 0, gm, std::string(gmnames[gm]) + " = " + i3label(0, gm));
            first = false;
            w.compat(0, gm, 1, c, "  also for " + i3label(1, c));
        }
    }
}

// Adds comment lines and no entries. The example in the text fits i3code(): bank 1, program 64 is
// D11.
void nouserprograms(Writer& w) {
    w.comment("The user programs D11 to D88 have no sound of their own here and are not listed: they");
    w.comment("are sent with their bare program number. To give one of your user programs a sound, add");
    w.comment("a line such as 0, 0 : 1, 64 (D11 plays program 0) below the line 0, 0 : 0, 0, which keeps");
    w.comment("program 0 coming back as A11.");
}

// i1, i2, i3, i4s, i5, i5M, iX300: the i3's bank layout, with or without the C bank and the user
// programs, with eight or six kits.
std::string classicfile(const std::string& name, const std::string& title, const std::vector<std::string>& about,
                        bool cbank, bool userbank, int kitcount) {
    // cbank, userbank and kitcount describe what the model lacks against the i3, and every section
    // below follows them. A kitcount of 6 leaves out the user kits, as these stand last in the
    // kits table. The calls below ask for a user bank only together with the C bank.
    Writer w;
    introduction(w, title, about);
    keyboardsection(w, name, title);

    bankintro(w);
    w.bank("GM", 0, 0, programsperbank - 1, "AB", "A11 to B88, General MIDI order");
    if (cbank) w.bank("I3", 1, 0, cprograms - 1, "C", "C11 to C88");
    // Shares bank number 1 with the C bank above. The two names cover separate halves, 0 to 63 and
    // 64 to 127, so that each can be matched by name and size with a bank of another keyboard.
    if (userbank) w.bank("USER", 1, cprograms, programsperbank - 1, "D", "D11 to D88, user programs");
    w.bank("DRUM", 2, 0, kitcount - 1, "Kits", "Dr1 to Dr" + std::to_string(kitcount));
    if (!cbank) w.comment("No C bank: its programs play the nearest General MIDI sound (see the end).");
    if (!userbank) w.comment("No user programs D11 to D88.");
    if (kitcount < i3kits) w.comment("No user kits Dr7 and Dr8: they play the first kit.");
    w.blank();

    midiintro(w);
    w.midi(0, 0, programsperbank - 1, 0, 0, 0, 0, programsperbank - 1, "A11 to B88");
    // With both halves present one line covers all 128 programs of bank 1. With the C bank alone
    // the range stops at 63, and without it bank 1 gets no line.
    if (cbank && userbank)
        w.midi(1, 0, programsperbank - 1, 1, 0, 0, 0, programsperbank - 1, "C11 to D88");
    else if (cbank)
        w.midi(1, 0, cprograms - 1, 1, 0, 0, 0, cprograms - 1, "C11 to C88");
    w.comment("Drum kits: a program change on the drum channel; the drum tracks read these lines,");
    w.comment("other tracks the lines above.");
    // One line per kit, since the program changes are not consecutive: kits 0 to 5 are selected
    // with 0, 16, 25, 32, 40 and 48.
    for (int k = 0; k < kitcount; ++k) w.midi(2, k, k, 0, 0, 0, kits[k].midi, kits[k].midi, i3label(2, k));
    w.blank();

    initsection(w, noinit());

    // A model with the C bank and all eight kits has the i3's own banks, so it needs no table;
    // this holds for i1, i2 and i3.
    if (kitcount < i3kits || !cbank) {
        compatintro(w);
        // Without a C bank its programs need a substitute; the empty list means that none of them
        // is left out.
        if (!cbank) nearestgmlines(w, {});
        if (!userbank) nouserprograms(w);
        w.comment("Kits with the same number as on the i3 (the bank is smaller, so it needs listing).");
        // The numbers are equal on both sides. The lines are needed because a kit bank of six does
        // not have the size of the i3's bank of eight, so it is not matched program by program.
        for (int k = 0; k < kitcount; ++k) w.compat(2, k, 2, k, i3label(2, k));
        w.blank();
    }
    return w.text();
}

// i30, is40, is50: a larger instrument with its own bank numbers and sixteen kits.
std::string laterfile(const std::string& name, const std::string& title, const std::vector<std::string>& about) {
    // Both the C bank and the user bank have 64 programs here, as on the i3, and carry the same
    // names I3 and USER. By the rule stated in the bank section they translate by position: the
    // i3's D11, bank 1 program 64, corresponds to bank 4 program 0. That is why the table at the
    // end lists nothing but kits.
    Writer w;
    introduction(w, title, about);
    keyboardsection(w, name, title);

    bankintro(w);
    w.bank("GM", 0, 0, programsperbank - 1, "AB", "the i3's A11 to B88, General MIDI order");
    w.bank("I3", laterc, 0, cprograms - 1, "Compat", "the i3's C11 to C88");
    w.bank("USER", lateruser, 0, cprograms - 1, "User", "64 user programs, taking the i3's D11 to D88");
    w.bank("DRUM", laterdrums, 0, laterkitcount - 1, "Kits", "sixteen kits");
    w.blank();

    midiintro(w);
    w.midi(0, 0, programsperbank - 1, 0, 0, 0, 0, programsperbank - 1, "General MIDI bank");
    // The LSB equals the bank number of the description, here and in the next line. Both sides of
    // the entry come from the same constant, so changing it changes what is sent as well.
    w.midi(laterc, 0, cprograms - 1, 0, laterc, laterc, 0, cprograms - 1, "the i3's C bank, LSB 3");
    w.midi(lateruser, 0, cprograms - 1, 0, lateruser, lateruser, 0, cprograms - 1, "user programs, LSB 4");
    w.comment("Drum kits: a program change on the drum channel; the drum tracks read these lines,");
    w.comment("other tracks the lines above.");
    // Here too the program changes have gaps, so a single range could not express them.
    for (int k = 0; k < laterkitcount; ++k)
        w.midi(laterdrums, k, k, 0, 0, 0, laterkits[k].midi, laterkits[k].midi, laterkits[k].name);
    w.blank();

    initsection(w, noinit());

    compatintro(w);
    w.comment("The kits the i3 has; the others come back to a style as Dr1.");
    // Goes through the i3's eight kits, not the sixteen of this model. Kit 5 gives 8, 10 : 2, 5
    // with the note "Perc = Dr6 Perc Kit".
    for (int k = 0; k < i3kits; ++k)
        w.compat(laterdrums, laterkitofi3[k], 2, k,
                 std::string(laterkits[laterkitofi3[k]].name) + " = " + i3label(2, k));
    w.blank();
    return w.text();
}

std::string gmfile() {
    Writer w;
    introduction(w, "General MIDI",
                 {"For any General MIDI sound module or sound card. General MIDI counts its programs",
                  "from 1 on paper: program 1, Acoustic Grand Piano, is program 0 here. The kits use the",
                  "program numbers that GS and General MIDI 2 devices know; a plain General MIDI device",
                  "plays its only kit for all of them."});
    keyboardsection(w, "gm", "General MIDI");

    bankintro(w);
    w.bank("GM", 0, 0, programsperbank - 1, "Melodic", "the i3's A11 to B88 have the same numbers");
    // The kit bank covers all 128 numbers, so a kit's program in the description is the very
    // program change that selects it. Its size therefore differs from the i3's kit bank, and the
    // kits are listed one by one at the end.
    w.bank("DRUM", 1, 0, programsperbank - 1, "Kits", "drum kits by program number");
    w.blank();

    midiintro(w);
    w.midi(0, 0, programsperbank - 1, 0, 0, 0, 0, programsperbank - 1, "melodic programs");
    // Has the same MIDI side as the line above. What separates the two is the track: drum tracks
    // read this one, other tracks the melodic one.
    w.midi(1, 0, programsperbank - 1, 0, 0, 0, 0, programsperbank - 1, "kits, read by the drum tracks");
    w.blank();

    // A universal system exclusive message, addressed to all devices by the 0x7F.
    initsection(w, {{"0xF0 0x7E 0x7F 0x09 0x01 0xF7", "General MIDI System On"}});

    compatintro(w);
    w.comment("The C bank: the nearest General MIDI sound.");
    nearestgmlines(w, {});
    nouserprograms(w);
    w.comment("Drum kits; the user kits Dr7 and Dr8 go to the first kit (Standard) without a line.");
    for (int k = 0; k < i3kits; ++k) {
        // The user kits carry -1, which is no program number and must not reach the table.
        if (kits[k].gmkit < 0) continue;
        const std::string kit = gmkitname(kits[k].gmkit);
        // Two i3 kits share kit 0: GM Kit comes first and names the line, Perc Kit follows with
        // "also for". The order makes kit 0 come back as Dr1, so the loop has to start with GM
        // Kit.
        w.compat(1, kits[k].gmkit, 2, k,
                 kits[k].gmkit == 0 && k != 0 ? "  also for " + i3label(2, k) : kit + " = " + i3label(2, k));
    }
    w.blank();
    return w.text();
}

std::string xgfile() {
    Writer w;
    introduction(w, "Yamaha XG",
                 {"For XG sound modules and sound cards. Banks 0 to 127 here are the XG voice banks",
                  "selected with bank select MSB 0 and the bank number as LSB; bank 128 is the drum kits",
                  "(MSB 127). XG counts programs from 1 on paper: program 1 is program 0 here. An XG",
                  "device without a voice of a variation bank plays the voice of bank 0."});
    keyboardsection(w, "xg", "Yamaha XG");

    bankintro(w);
    w.bank("GM", 0, 0, programsperbank - 1, "Normal", "XG bank 0: the General MIDI voices, as A11 to B88");
    // MIDI bank numbers end at 127, so 128 cannot collide with a voice bank that is named by its
    // LSB.
    w.bank("DRUM", xgdrums, 0, programsperbank - 1, "Kits", "drum kits, bank select MSB 127");
    w.comment("The variation banks used below need no entry here.");
    w.blank();

    midiintro(w);
    w.comment("Variation voices that stand for C bank programs, one line each.");
    // These lines have to stand before the general one below. That line accepts any LSB, so if it
    // came first, MSB 0, LSB 40, program 0 would be read as the plain piano of bank 0 instead of
    // PianoStr.
    for (const XgVoice& v : xgvoices)
        w.midi(v.lsb, v.program, v.program, 0, v.lsb, v.lsb, v.program, v.program, v.name);
    w.comment("Any other variation comes back as the voice of bank 0.");
    // Accepts LSB 0 to 127 but names bank 0, which folds the variations not listed above into
    // their plain voices.
    w.midi(0, 0, programsperbank - 1, 0, 0, programsperbank - 1, 0, programsperbank - 1, "voice banks");
    // Stands before the line for kits without MSB 127, so this is the form chosen when a kit is
    // sent; the second line is reached when incoming MIDI has MSB 0.
    w.midi(xgdrums, 0, programsperbank - 1, 127, 0, 0, 0, programsperbank - 1, "drum kits");
    w.midi(xgdrums, 0, programsperbank - 1, 0, 0, programsperbank - 1, 0, programsperbank - 1,
           "kits sent without MSB 127 (drum tracks)");
    w.blank();

    initsection(w, {{"0xF0 0x43 0x10 0x4C 0x00 0x00 0x7E 0x00 0xF7", "XG System On"}});

    compatintro(w);
    w.comment("C bank programs with an XG variation voice of their own.");
    // Remembers which C bank programs have received a voice of their own. It must be filled before
    // nearestgmlines() runs, which leaves these programs out so that none is listed twice.
    std::vector<int> own;
    for (const XgVoice& v : xgvoices) {
        own.push_back(v.cprogram);
        // The first voice gives 40, 0 : 1, 3 with the note "PianoStr = C14 Piano&Str".
        w.compat(v.lsb, v.program, 1, v.cprogram, std::string(v.name) + " = " + i3label(1, v.cprogram));
    }
    w.comment("The other C bank programs: the nearest General MIDI voice.");
    nearestgmlines(w, own);
    nouserprograms(w);
    w.comment("Drum kits; the user kits Dr7 and Dr8 go to the first kit (Standard Kit) without a line.");
    // Works like the kit loop of gmfile(), with bank 128 on the left and the XG kit names in the
    // notes. Again GM Kit precedes Perc Kit, so kit 0 comes back as Dr1.
    for (int k = 0; k < i3kits; ++k) {
        if (kits[k].gmkit < 0) continue;
        const std::string kit = xgkitname(kits[k].gmkit);
        w.compat(xgdrums, kits[k].gmkit, 2, k,
                 kits[k].gmkit == 0 && k != 0 ? "  also for " + i3label(2, k) : kit + " = " + i3label(2, k));
    }
    w.blank();
    return w.text();
}

}  // namespace

// Pairs each file name with its finished text. Every call builds all of them anew from the tables,
// with no state kept between calls. A new model with one of the known layouts needs just another
// entry here; a different layout needs its own builder.
std::vector<KeyboardFile> keyboardfiles() {
    const std::vector<std::string> sameasi3 = {"Same sound set and MIDI layout as the i3."};
    return {
        {"krgi1.p", classicfile("i1", "KORG i1", sameasi3, true, true, i3kits)},
        {"krgi2.p", classicfile("i2", "KORG i2", sameasi3, true, true, i3kits)},
        {"krgi3.p", classicfile("i3", "KORG i3",
                                {"The keyboard whose numbering the style files use; every other",
                                 "description is translated through this one."},
                                true, true, i3kits)},
        {"krgi4s.p",
         classicfile("i4s", "KORG i4s", {"The i3's sounds and kits without the user programs and user kits."}, true,
                     false, presetkits)},
        {"krgi5.p",
         classicfile("i5", "KORG i5", {"General MIDI sounds and the preset kits; no C bank, no user programs."}, false,
                     false, presetkits)},
        {"krgi5m.p", classicfile("i5m", "KORG i5M",
                                 {"The module version of the i5: General MIDI sounds and the preset kits;",
                                  "no C bank, no user programs."},
                                 false, false, presetkits)},
        {"krgix300.p",
         classicfile("ix300", "KORG IX300", {"The i3's sounds and kits without the user programs and user kits."}, true,
                     false, presetkits)},
        {"krgi30.p", laterfile("i30", "KORG i30",
                               {"A later model: the i3's programs under other bank numbers, a user bank",
                                "of its own and sixteen kits."})},
        {"krgis40.p", laterfile("is40", "KORG is40",
                                {"Same sound layout as the i30: the i3's programs under other bank",
                                 "numbers, a user bank of its own and sixteen kits."})},
        {"krgis50.p", laterfile("is50", "KORG is50",
                                {"Same sound layout as the i30: the i3's programs under other bank",
                                 "numbers, a user bank of its own and sixteen kits."})},
        {"krggm.p", gmfile()},
        {"krgxg.p", xgfile()},
    };
}
