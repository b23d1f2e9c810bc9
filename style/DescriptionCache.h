#pragma once
// Keyboard descriptions loaded once per run: the programs look up every program event of a style in
// two descriptions, and loading the files again for each lookup would cost more than the conversion.
// A description that could not be loaded is tried again at the next request, so a passing fault
// costs only the lookups it hit, as it would without the cache.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "keyboard/KeyboardDescription.h"

class DescriptionCache {
public:
    // The description of the file at path, loaded at the first request.
    const KeyboardDescription& get(const std::string& path);
    // The set-up messages of that description as midiinit() stores them in `capacity` bytes (none
    // when it could not be loaded); worked out once per description and capacity.
    std::vector<uint8_t> midiinit(const std::string& path, size_t capacity);
    void clear() {
        descriptions_.clear();
        programs.clear();
        midiinits_.clear();
    }

    // Program mappings answered from loaded descriptions (description file, bank, program) -> found
    // (0 or 1), MSB, LSB, MIDI program; kept here so the readers sharing the cache share them too.
    std::map<std::tuple<std::string, int, int>, std::array<int, 4>> programs;

private:
    std::map<std::string, KeyboardDescription> descriptions_;
    std::map<std::pair<std::string, size_t>, std::vector<uint8_t>> midiinits_;
};
