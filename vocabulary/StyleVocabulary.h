#pragma once
// The words every part of the style engine shares: variations, chord variations, variants, tracks,
// chord types, meter codes, key codes and pan indices, with the limits of the style file format.
// Variations, chord variations, tracks and MIDI channels count from 0 here; texts for users count
// channels from 1. Naming functions return an empty text for "none".

#include <string>

// The keyboard whose program numbering style data use.
constexpr const char* stylekeyboard = "i3";
// Four style slots per style file.
constexpr int styleslots = 4;
// Ten variations: Var1..Var4, Intro1, Intro2, Ending1, Ending2, Fill1, Fill2.
constexpr int stylevariations = 10;
// The main variations (below this number) have six chord variations, the others two.
constexpr int mainvariations = 4;
// Most chord variations a variation has (CV1..CV6).
constexpr int stylechordvariations = 6;
// 4 x 6 + 6 x 2 variants per style.
constexpr int stylevariants = 36;
// Drum, Perc, Bass, Acc1, Acc2, Acc3.
constexpr int styletracks = 6;
// 0-based MIDI channel of track 0; track t plays on channel firsttrackchannel + t (10..15 1-based).
constexpr int firsttrackchannel = 9;
// Chord types of the chord map, Major..augM7.
constexpr int stylechordtypes = 20;
// Shared patterns a style can hold.
constexpr int stylepatterns = 100;
// One track per variant and style track.
constexpr int styletracklists = stylevariants * styletracks;
// Offset table: data start, 216 track ends, 100 pattern ends.
constexpr int styleoffsetentries = 1 + styletracklists + stylepatterns;
// Fixed size of the header that opens every style.
constexpr int styleheadersize = 1168;
// File head: magic, directory offsets, name directory and size directory.
constexpr int stylefileheadsize = 96;
// Four styles of at most 64 KiB with their directories, and room for trailing bytes some tools leave: a
// larger file is no style file, and is refused before it is read.
constexpr long maxstylefilebytes = 16L * 1024 * 1024;
// Style files larger than this do not load on the keyboard; they are written all the same.
constexpr long keyboardfilelimit = 65520;
// A style's size is stored in 16 bits.
constexpr int stylemaxsize = 65535;
// Measure positions are stored in one byte.
constexpr int stylemaxmeasures = 256;
// The keyboard plays styles from 40 to 240 beats per minute.
constexpr int stylemintempo = 40;
constexpr int stylemaxtempo = 240;
// A style's name has ten bytes.
constexpr int stylenamelength = 10;
// Style data time resolution per quarter note.
constexpr int styleunitsperbeat = 96;
// Variant MIDI files' resolution per quarter note (one style unit is two ticks).
constexpr int variantticksperbeat = 192;
// Note start or length meaning "continues across the measure boundary".
constexpr int notecontinued = 510;
// Meter code of 4/4, also the answer for any code or signature without a meaning.
constexpr int defaultmetercode = 19;
// Pan index meaning "keep the program's own pan".
constexpr int panprogram = 31;
// Key codes are tonic x 2 + minor flag; codes from here on are invalid.
constexpr int keycodelimit = 24;
// Bits of the retrigger, wrap and tension settings: first track that has them.
constexpr int firstretriggertrack = 2;
constexpr int firsttensiontrack = 3;

// --- variations, chord variations, variants ---
int lastchordvariation(int variation);  // 5 below mainvariations, 1 otherwise
bool isvariant(int variation, int chordvariation);
int variantindex(int variation, int chordvariation);         // -1 when not a variant
int indexvariation(int index);                               // -1 outside 0..35
int indexchordvariation(int index);                          // -1 outside 0..35
std::string variationname(int variation);                    // "Var1".."Fill2"
std::string variationcode(int variation);                    // "v1".."f2"
std::string chordvariationname(int chordvariation);          // "CV1".."CV6"
std::string variantname(int variation, int chordvariation);  // "Var1 CV1"
std::string variantcode(int variation, int chordvariation);  // "v11", "f22"
// A variant's file: the prefix (which may hold a folder), its code and ".mid": "sty1_v11.mid".
std::string variantfilename(const std::string& prefix, int variation, int chordvariation);
std::string variantfilename(const std::string& prefix, int index);  // by variant index 0..35
// A variant file larger than this cannot become a style (at most 65535 bytes of 4-byte events): every
// program that reads variant files refuses it before reading, with this text.
constexpr unsigned long long maxvariantfilebytes = 16ull * 1024 * 1024;
std::string varianttoolarge(const std::string& path, unsigned long long size);

// --- tracks ---
std::string trackname(int track);  // "Drum".."Acc3"
int trackchannel(int track);       // 0-based: 9..14, -1 when no track
int channeltrack(int channel);     // inverse of trackchannel, -1 when no style channel
// The channel (0-based) a track's "end-init" marker names, read as packing reads it: "end-init", any
// spaces or tabs, then the channel from 1 in decimal digits; -1 for any other text or a channel of no
// style track.
int endinitchannel(const std::string& text);
bool trackhasretrigger(int track);  // Bass, Acc1..Acc3
bool trackhaswrap(int track);       // Bass, Acc1..Acc3
bool trackhastension(int track);    // Acc1..Acc3

// --- chord types ---
std::string chordtypename(int chordtype);      // "Major".."augM7"
int chordtypeofname(const std::string& name);  // -1 when unknown (case matters)

// --- meters ---
struct Meter {
    int numerator = 4;
    int denominator = 4;
};
Meter metersignature(int metercode);               // any code without a meaning is 4/4
int metercode(int numerator, int denominator);     // 19 for denominators other than 4, 8, 16
int measureticks(int numerator, int denominator);  // numerator x 768 / denominator
int measureunits(int numerator, int denominator);  // half the ticks

// --- keys ---
int keytonic(int keycode);  // pitch class 0..11, 0 (C) for invalid codes
bool keyisminor(int keycode);
int keysharps(int keycode);                           // signature of the major key on the tonic, -7..7
int keycodeofsignature(int sharpsflats, bool minor);  // inverse; unknown counts go to C

// --- pan ---
int panvalue(int panindex);          // controller value 0..127, -1 for "no pan"
std::string panlabel(int panindex);  // "L15".."L1", "CNT", "R1".."R15", "PRG"
bool ispantablevalue(int value);     // one of the 31 values or -1
int panindexofvalue(int value);      // (value x 15 + 31) / 63 for table values, -1 otherwise
