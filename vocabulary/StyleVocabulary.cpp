/*
 * Translates between the numbers of the style format and their names, file codes, MIDI channels,
 * meters, key signatures and pan values. Everything is computed from constant tables and integer
 * arithmetic, with no state kept between calls. Several functions come in inverse pairs, such as
 * variantindex with indexvariation and indexchordvariation, so a change to one side must be made
 * on the other. Numbers out of range mostly give -1, an empty text or a default such as 4/4.
 */
#include "vocabulary/StyleVocabulary.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "text/Texts.h"

namespace {

// The position in each of these tables is the number itself, so the order is fixed. A missing
// entry would be a null pointer, which must not be turned into a std::string.
constexpr std::array<const char*, stylevariations> variationnames = {"Var1",   "Var2",    "Var3",    "Var4",  "Intro1",
                                                                     "Intro2", "Ending1", "Ending2", "Fill1", "Fill2"};
// These codes become part of the variant file names through variantcode; changing one changes
// which files are looked for.
constexpr std::array<const char*, stylevariations> variationcodes = {"v1", "v2", "v3", "v4", "i1",
                                                                     "i2", "e1", "e2", "f1", "f2"};
constexpr std::array<const char*, styletracks> tracknames = {"Drum", "Perc", "Bass", "Acc1", "Acc2", "Acc3"};
constexpr std::array<const char*, stylechordtypes> chordtypenames = {
    "Major", "M6",  "M7",  "M7b5", "sus4",  "sus2", "M7sus4", "minor", "m6",   "m7",
    "m7b5",  "mM7", "7th", "7b5",  "7sus4", "dim",  "dimM7",  "aug",   "aug7", "augM7"};
// Sharps (positive) or flats (negative) of the major key on each tonic, C first.
constexpr std::array<int, 12> tonicsharps = {0, 7, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5};
// Pan table entries from index 0; the last one is "keep the program's pan".
constexpr int pantableentries = 32;
// The marker text that ends a track's initial settings.
constexpr const char endinitmarker[] = "end-init";

}  // namespace

int lastchordvariation(int variation) {
    return variation < mainvariations ? 5 : 1;
}

bool isvariant(int variation, int chordvariation) {
    return variation >= 0 && variation < stylevariations && chordvariation >= 0 &&
           chordvariation <= lastchordvariation(variation);
}

// Indices 0 to 23 hold the main variations, six each; 24 to 35 hold the others, two each. The 16
// makes the second block start at 24: variation 4 gives 16 + 8 + 0 = 24, and variation 9 with
// chord variation 1 gives 35.
int variantindex(int variation, int chordvariation) {
    if (!isvariant(variation, chordvariation)) return -1;
    if (variation < mainvariations) return 6 * variation + chordvariation;
    return 16 + 2 * variation + chordvariation;
}

int indexvariation(int index) {
    if (index < 0 || index >= stylevariants) return -1;
    return index < 24 ? index / 6 : (index - 24) / 2 + mainvariations;
}

// Index 27 is variation (27 - 24) / 2 + 4 = 5, chord variation 27 % 2 = 1. The plain remainder
// works because the second block starts at an even index.
int indexchordvariation(int index) {
    if (index < 0 || index >= stylevariants) return -1;
    return index < 24 ? index % 6 : index % 2;
}

std::string variationname(int variation) {
    if (variation < 0 || variation >= stylevariations) return {};
    return variationnames[variation];
}

std::string variationcode(int variation) {
    if (variation < 0 || variation >= stylevariations) return {};
    return variationcodes[variation];
}

std::string chordvariationname(int chordvariation) {
    if (chordvariation < 0 || chordvariation >= stylechordvariations) return {};
    return "CV" + std::to_string(chordvariation + 1);
}

std::string variantname(int variation, int chordvariation) {
    std::string v = variationname(variation);
    std::string c = chordvariationname(chordvariation);
    if (v.empty() || c.empty()) return {};
    return v + " " + c;
}

// The chord variation is checked against 0 to 5 whatever the variation; isvariant tells whether
// the pair exists.
std::string variantcode(int variation, int chordvariation) {
    std::string v = variationcode(variation);
    if (v.empty() || chordvariation < 0 || chordvariation >= stylechordvariations) return {};
    return v + std::to_string(chordvariation + 1);
}

std::string variantfilename(const std::string& prefix, int variation, int chordvariation) {
    return prefix + variantcode(variation, chordvariation) + ".mid";
}

std::string variantfilename(const std::string& prefix, int index) {
    return variantfilename(prefix, indexvariation(index), indexchordvariation(index));
}

std::string varianttoolarge(const std::string& path, unsigned long long size) {
    return Texts::format("vocabulary.varianttoolarge", {path, static_cast<long long>(size)});
}

std::string trackname(int track) {
    if (track < 0 || track >= styletracks) return {};
    return tracknames[track];
}

int trackchannel(int track) {
    if (track < 0 || track >= styletracks) return -1;
    return firsttrackchannel + track;
}

int channeltrack(int channel) {
    int track = channel - firsttrackchannel;
    return track >= 0 && track < styletracks ? track : -1;
}

int endinitchannel(const std::string& text) {
    // Only the beginning is compared, so text after the channel number does not matter. "end-init
    // 10" gives 10 - 1 = 9, the first track's channel.
    if (text.compare(0, std::strlen(endinitmarker), endinitmarker) != 0) return -1;
    const char* rest = text.c_str() + std::strlen(endinitmarker);
    while (*rest == ' ' || *rest == '\t') ++rest;
    // strtol would accept a sign or further white space by itself; requiring a digit here rules
    // both out.
    if (!std::isdigit(static_cast<unsigned char>(*rest))) return -1;
    // Too many digits come back as LONG_MAX, no style channel either.
    const long channel = std::strtol(rest, nullptr, 10) - 1;
    return channel >= firsttrackchannel && channel < firsttrackchannel + styletracks ? static_cast<int>(channel) : -1;
}

bool trackhasretrigger(int track) {
    return track >= firstretriggertrack && track < styletracks;
}

bool trackhaswrap(int track) {
    return track >= firstretriggertrack && track < styletracks;
}

bool trackhastension(int track) {
    return track >= firsttensiontrack && track < styletracks;
}

std::string chordtypename(int chordtype) {
    if (chordtype < 0 || chordtype >= stylechordtypes) return {};
    return chordtypenames[chordtype];
}

int chordtypeofname(const std::string& name) {
    for (int c = 0; c < stylechordtypes; ++c)
        if (name == chordtypenames[c]) return c;
    return -1;
}

// Each denominator has its own run of codes, starting at numerator 1: 19 is 4/4, 37 is 6/8, 50 is
// 3/16.
Meter metersignature(int metercode) {
    if (metercode >= 16 && metercode <= 24) return {metercode - 15, 4};
    if (metercode >= 32 && metercode <= 47) return {metercode - 31, 8};
    if (metercode >= 48 && metercode <= 63) return {metercode - 47, 16};
    return {4, 4};
}

// The numerator is not checked. metersignature gives the same meter back for 1 to 9 over 4 and 1
// to 16 over 8 or 16.
int metercode(int numerator, int denominator) {
    switch (denominator) {
        case 4:
            return numerator + 15;
        case 8:
            return numerator + 31;
        case 16:
            return numerator + 47;
        default:
            return defaultmetercode;
    }
}

int measureticks(int numerator, int denominator) {
    if (denominator <= 0) return 0;
    // 768 ticks are a whole note, four quarters of 192. Multiplying first keeps the division from
    // losing ticks: 6/8 gives 4608 / 8 = 576.
    return numerator * 768 / denominator;
}

int measureunits(int numerator, int denominator) {
    return measureticks(numerator, denominator) / 2;
}

int keytonic(int keycode) {
    if (keycode < 0 || keycode >= keycodelimit) return 0;
    return keycode / 2;
}

bool keyisminor(int keycode) {
    return (keycode & 1) != 0;
}

int keysharps(int keycode) {
    // The minor flag has no influence: code 19, tonic 9 with the flag set, gives 3 like code 18.
    return tonicsharps[keytonic(keycode)];
}

// Finds the tonic of the major key with this signature; minor only sets the low bit, so -3 with
// minor gives 3 * 2 + 1 = 7. Signatures that sound alike share a tonic, and keysharps returns just
// one of them: -5 comes back as 7, -6 as 6 and -7 as 5.
int keycodeofsignature(int sharpsflats, bool minor) {
    int tonic = 0;
    switch (sharpsflats) {
        case 1:
            tonic = 7;
            break;
        case 2:
            tonic = 2;
            break;
        case 3:
            tonic = 9;
            break;
        case 4:
            tonic = 4;
            break;
        case 5:
        case -7:
            tonic = 11;
            break;
        case 6:
        case -6:
            tonic = 6;
            break;
        case 7:
        case -5:
            tonic = 1;
            break;
        case -1:
            tonic = 5;
            break;
        case -2:
            tonic = 10;
            break;
        case -3:
            tonic = 3;
            break;
        case -4:
            tonic = 8;
            break;
        default:
            tonic = 0;
            break;
    }
    return tonic * 2 + (minor ? 1 : 0);
}

int panvalue(int panindex) {
    if (panindex < 0 || panindex >= panprogram) return -1;
    // index x 127 / 30, rounded half up
    return (panindex * 127 * 2 + 30) / 60;
}

std::string panlabel(int panindex) {
    // Built by appending: "L" + std::to_string(...) trips a false -Wrestrict of GCC 12 in release builds.
    std::string label;
    if (panindex >= 0 && panindex < 15) {
        label.append("L").append(std::to_string(15 - panindex));
    } else if (panindex == 15) {
        label = "CNT";
    } else if (panindex > 15 && panindex < panprogram) {
        label.append("R").append(std::to_string(panindex - 15));
    } else {
        // Index 31 and any index out of range end up here.
        label = "PRG";
    }
    return label;
}

// The loop includes index 31, for which panvalue gives -1, so -1 counts as a table value; callers
// wanting a real pan must exclude it.
bool ispantablevalue(int value) {
    for (int i = 0; i < pantableentries; ++i)
        if (panvalue(i) == value) return true;
    return false;
}

int panindexofvalue(int value) {
    // Must come before the formula: -1 passes the table test and would come out as index 0.
    if (value == -1) return panprogram;
    if (!ispantablevalue(value)) return -1;
    // Undoes the rounding of panvalue for table values: index 15 has value 64, and (960 + 31) / 63
    // gives 15 again.
    return (value * 15 + 31) / 63;
}
