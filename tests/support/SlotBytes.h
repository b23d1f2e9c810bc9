#pragma once
// One slot of a style file as tests compare it: its bytes, located as the style writer locates them.
#include <string>
#include <vector>

// The slot's bytes, or "unreadable" when the writer cannot open the slot.
std::string slotbytes(const std::string& path, int slot);
// The slot's size and a digest of its bytes: short enough to show when a comparison fails.
std::string slotdigest(const std::string& path, int slot);
// slotdigest of all four slots.
std::vector<std::string> slotdigests(const std::string& path);
