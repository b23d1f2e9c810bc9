#pragma once
// The numbers of the MIDI controllers the programs read, write or send.

namespace midicontroller {

constexpr int bankmsb = 0;
constexpr int volume = 7;
constexpr int pan = 10;
constexpr int banklsb = 32;
constexpr int sustain = 64;
constexpr int allnotesoff = 123;

}  // namespace midicontroller
