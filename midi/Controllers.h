#pragma once
// The numbers of the MIDI controllers the programs read, write or send.

namespace midicontroller {

constexpr int bankmsb = 0;
constexpr int modulation = 1;
constexpr int breath = 2;
constexpr int foot = 4;
constexpr int portamentotime = 5;
constexpr int dataentry = 6;
constexpr int volume = 7;
constexpr int pan = 10;
constexpr int expression = 11;
constexpr int banklsb = 32;
constexpr int sustain = 64;
constexpr int reverb = 91;
constexpr int chorus = 93;
constexpr int dataincrement = 96;
constexpr int datadecrement = 97;
// The registered parameter number that data entry then sets, low and high 7 bits.
constexpr int rpnlsb = 100;
constexpr int rpnmsb = 101;
constexpr int allnotesoff = 123;

}  // namespace midicontroller
