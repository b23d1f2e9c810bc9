/*
 * Keeps messages in the order they were added and finds them by position, by exact text or by
 * kind; item() relies on the bounds check in at().
 */
#include "base/MessageList.h"

#include <algorithm>

void MessageList::append(const MessageList& other) {
    messages_.insert(messages_.end(), other.messages_.begin(), other.messages_.end());
}

const char* MessageList::item(int i) const {
    const Message* message = at(i);
    return message != nullptr ? message->text.c_str() : nullptr;
}

const MessageList::Message* MessageList::at(int i) const {
    if (i < 0 || i >= count()) return nullptr;
    // Points into the vector, so it is good only until the list is next added to or cleared.
    return &messages_[static_cast<size_t>(i)];
}

bool MessageList::contains(std::string_view text) const {
    return std::any_of(messages_.begin(), messages_.end(), [text](const Message& m) { return m.text == text; });
}

int MessageList::count(Kind kind) const {
    return static_cast<int>(
        std::count_if(messages_.begin(), messages_.end(), [kind](const Message& m) { return m.kind == kind; }));
}
