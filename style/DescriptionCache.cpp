#include "style/DescriptionCache.h"

#include <algorithm>

const KeyboardDescription& DescriptionCache::get(const std::string& path) {
    KeyboardDescription& description = descriptions_[path];
    if (!description.isopen()) description.open(path);
    return description;
}

std::vector<uint8_t> DescriptionCache::midiinit(const std::string& path, size_t capacity) {
    const auto key = std::make_pair(path, capacity);
    if (auto known = midiinits_.find(key); known != midiinits_.end()) return known->second;
    const KeyboardDescription& description = get(path);
    if (!description.isopen()) return {};
    std::vector<uint8_t> bytes(capacity);
    bytes.resize(std::min(description.midiinit(bytes.data(), capacity), capacity));
    // Only a loaded description's answer is kept; a missing one is looked for again next time.
    midiinits_[key] = bytes;
    return bytes;
}
