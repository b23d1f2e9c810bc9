#pragma once
// Keyboard descriptions loaded once per run: the programs look up every program event of a style in
// two descriptions, and loading the files again for each lookup would cost more than the conversion.
// A description that could not be loaded is tried again at the next request, so a passing fault
// costs only the lookups it hit, as it would without the cache.

#include <map>
#include <string>

#include "keyboard/KeyboardDescription.h"

class DescriptionCache {
public:
    // The description of the file at path, loaded at the first request.
    const KeyboardDescription& get(const std::string& path);
    void clear() { descriptions_.clear(); }

private:
    std::map<std::string, KeyboardDescription> descriptions_;
};
