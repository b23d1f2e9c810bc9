#pragma once
// The names of the style's programs as the keyboard lists them, in the order of the programs and mix
// dialog's lists: item = bank x 128 + program. Banks 0 and 1 hold 128 programs each (A11 to B88 and
// C11 to D88, the bank letter and the keyboard's two-digit number first), bank 2 the eight drum kits.

#include <array>

constexpr int programbanks = 3;
constexpr int programsperbank = 128;
constexpr int drumkits = 8;
constexpr int programnamecount = 2 * programsperbank + drumkits;

const std::array<const char*, programnamecount>& programnames();
