/*
 * Keeps the program names in one constant table and hands it out by reference, so that nothing is
 * copied or built at run time. The position of an entry is its meaning: a list filled from the
 * table in order has the item numbers of the programs, so entries must not be sorted, dropped or
 * inserted. The part before the colon belongs to the text and is not used to find an entry. It
 * must stay, because names repeat without it: "Analog Pad " stands under A73 and C62, and the 64
 * entries D11 to D88 are all called "user".
 */
#include "gui/dialogs/ProgramNames.h"

namespace {

// Written as the keyboard shows them, trailing blanks and all.
constexpr std::array<const char*, programnamecount> names = {
    "A11:Piano",       "A12:BritePiano ", "A13:HammerPno",   "A14:HonkeyTonk",  "A15:New Tines",   "A16:Digi Piano ",
    "A17:Harpsicord",  "A18:Clav",        "A21:Celesta ",    "A22:Glocken ",    "A23:Music Box",   "A24:Vibes",
    "A25:Marimba ",    "A26:Xylophon",    "A27:Tubular",     "A28:Santur",      "A31:Full Organ ", "A32:Perc Organ ",
    "A33:BX-3 Organ ", "A34:ChurchPipe ", "A35:Positive ",   "A36:Musette ",    "A37:Harmonica ",  "A38:Tango ",
    "A41:ClassicGtr ", "A42:A.Guitar ",   "A43:JazzGuitar ", "A44:Clean Gtr ",  "A45:MuteGuitar ", "A46:Over Drive ",
    "A47:DistGuitar ", "A48:RockMonics ", "A51:Jazz Bass ",  "A52:Deep Bass ",  "A53:Pick Bass ",  "A54:Fretiess ",
    "A55:SlapBass 1 ", "A56:SiapBass 2 ", "A57:SynthBassl ", "A58:SynthBass2 ", "A61:Violin ",     "A62:Viola ",
    "A63:Cello ",      "A64:ContraBass ", "A65:TremoloStr ", "A66:Pizzicato ",  "A67:Harp ",       "A68:Timpani ",
    "A71:Marcato ",    "A72:SlowString ", "A73:Analog Pad ", "A74:String Pad ", "A75:Choir ",      "A76:Doo Voice ",
    "A77:Voices ",     "A78:Orch Hit ",   "A81:Trumpet",     "A82:Trombone 1 ", "A83:Tuba ",       "A84:Muted Trpt ",
    "A85:FrenchHorn ", "A86:Brass ",      "A87:SynBrass 1 ", "A88:SynBrass 2 ", "B11:SopranoSax",  "B12:Alto Sax",
    "B13:Tenor Sax ",  "B14:Bari Sax",    "B15:Sweet Oboe",  "B16:EnglishHrn ", "B17:BasoonOboe",  "B18:Clarinet",
    "B21:Piccolo",     "B22:Flute",       "B23:Recorder",    "B24:Pan Flute",   "B25:Bottle ",     "B26:Shakuhachi ",
    "B27:Whistle",     "B28:Ocarina",     "B31:SquareWave ", "B32:Saw Wave ",   "B33:SynCaliope ", "B34:Syn Chiff ",
    "B35:Charang ",    "B36:AirChorus ",  "B37:Rezzo4ths ",  "B38:Bass&Lead ",  "B41:Fantasia ",   "B42:Warm Pad ",
    "B43:Poly Pad ",   "B44:Ghost Pad ",  "B45:BowedG)as ",  "B46:Metal Pad ",  "B47:Halo Pad ",   "B48:Sweep",
    "B51:Ice Rain",    "B52:SoundTrack",  "B53:Crystal",     "B54:Atmosphere",  "B55:Brightness",  "B56:Goblin",
    "B57:Echo Drop",   "B58:Star Theme",  "B61:Sitar",       "B62:Banjo",       "B63:Shamisen",    "B64:Koto",
    "B65:Kalimba",     "B66:Scotland",    "B67:Fiddle",      "B68:Shanai",      "B71:Metal Seil",  "B72:Agogo",
    "B73:SteelDrums",  "B74:Woodblock",   "B75:Taiko",       "B76:Tom",         "B77:Synth Tom",   "B78:Rev Cymbal",
    "B81:Fret Noise",  "B82:NoiseChiff",  "B83:Seashore",    "B84:Birds",       "B85:Telephone",   "B86:Helicopter",
    "B87:Stadium!!",   "B88:Gunshot",     "C11:MIDI Piano",  "C12:Pad Piano",   "C13:Fresh Air",   "C14:Piano&Str",
    "C15:Hard Tines",  "C16:DigiPiano2",  "C17:Whirly",      "C18:HousePiano",  "C21:60's Organ",  "C22:Gospel Org",
    "C23:HamNCheese",  "C24:Perc&Rotor",  "C25:Akordeon 1",  "C26:Akordeon 2",  "C27:Hackbrett ",  "C28:Mando Trem ",
    "C31:L&R A.Gtrs ", "C32:ElectricAc ", "C33:PedaiSteel ", "C34:Harmonics ",  "C35:HollowBody ", "C36:PickedMute ",
    "C37:Funky Gtr ",  "C38:Clean Funk ", "C41:Strummers ",  "C42:E. Guitars ", "C43:L&R E.Gtrs ", "C44:Dirty Funk ",
    "C45:DirtyMutes ", "C46:DistoMutes ", "C47:StereoDist ", "C48:PowerChord ", "C51:WoodBass ",   "C52:DiscoBass ",
    "C53:Funk Bass ",  "C54:PickBass 2 ", "C55:Bass/Mute ",  "C56:Gtr/Bass ",   "C57:SlapBass 3 ", "C58:Deep Slap ",
    "C61:StringOct ",  "C62:Analog Pad ", "C63:i3 Strings ", "C64:AirVoxDbl ",  "C65:Airways ",    "C66:The Voices ",
    "C67:BeilPad ",    "C68:SynPad ",     "C71:FluteClar ",  "C72:Clarn Ens ",  "C73:PerkySaxes ", "C74:Mute Ens. ",
    "C75:BriteBones ", "C76:Trumpets!! ", "C77:Tromb Ens ",  "C78:Brass Band ", "C81:Euro Bass ",  "C82:House Bass ",
    "C83:Rap Bass ",   "C84:TubaShod ",   "C85:SynBrass 3 ", "C86:Comp Thing ", "C87:Lead Stab ",  "C88:Metal Clav ",
    "D11:user",        "D12:user",        "D13:user",        "D14:user",        "D15:user",        "D16:user",
    "D17:user",        "D18:user",        "D21:user",        "D22:user",        "D23:user",        "D24:user",
    "D25:user",        "D26:user",        "D27:user",        "D28:user",        "D31:user",        "D32:user",
    "D33:user",        "D34:user",        "D35:user",        "D36:user",        "D37:user",        "D38:user",
    "D41:user",        "D42:user",        "D43:user",        "D44:user",        "D45:user",        "D46:user",
    "D47:user",        "D48:user",        "D51:user",        "D52:user",        "D53:user",        "D54:user",
    "D55:user",        "D56:user",        "D57:user",        "D58:user",        "D61:user",        "D62:user",
    "D63:user",        "D64:user",        "D65:user",        "D66:user",        "D67:user",        "D68:user",
    "D71:user",        "D72:user",        "D73:user",        "D74:user",        "D75:user",        "D76:user",
    "D77:user",        "D78:user",        "D81:user",        "D82:user",        "D83:user",        "D84:user",
    "D85:user",        "D86:user",        "D87:user",        "D88:user",        "Dr1:GM Kit",      "Dr2:Power Kit",
    "Dr3:Analog Kit",  "Dr4:Jazz Kit",    "Dr5:Brush Kit",   "Dr6:Perc Kit",    "Dr7:User1 Kit",   "Dr8:User2 Kit"};

}  // namespace

// The index follows from the label: both digits run from 1 to 8, so a program is (first digit - 1)
// x 8 + (second digit - 1), plus 64 for the letters B and D, and bank 1 adds 128. A47 is 3 x 8 + 6
// = 30, B11 is 64, C11 is 128 and D11 is 192. The drum kits follow from 256 (Dr1) to 263 (Dr8).
// Operator [] checks no range, so the caller keeps the index below programnamecount, which is 264.
// The reference and the strings stay valid for the whole run.
const std::array<const char*, programnamecount>& programnames() {
    return names;
}
