#include "base/MessageList.h"

#include <algorithm>

const char* MessageList::item(int i) const {
    if (i < 0 || i >= count()) return nullptr;
    return texts_[static_cast<size_t>(i)].c_str();
}

bool MessageList::contains(std::string_view text) const {
    return std::find(texts_.begin(), texts_.end(), text) != texts_.end();
}
