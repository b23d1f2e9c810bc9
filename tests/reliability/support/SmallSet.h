#pragma once
// Small valid inputs made from the shipped demo style through the programs themselves: two of its
// variant files, and a style file holding just those two variants in one slot.
#include <string>

std::string demostyle();

// Writes d_v11.mid and d_f12.mid into dir; with a slot, also small.sty, a new style file with the
// two variants in that slot (the other slots empty), and nothing else.
void writesmallset(const std::string& dir, int slot = -1);
