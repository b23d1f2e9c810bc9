/*
 * Keeps its own copy of the text, so the event does not depend on the caller's buffer.
 */
#include "events/TextEvent.h"

#include <cstring>
#include <new>

int TextEvent::typeletter() const {
    return letter;
}

const char* TextEvent::name() const {
    return "Text";
}

bool TextEvent::settext(const uint8_t* data, int32_t length) {
    if (length < 0 || (length > 0 && data == nullptr)) return false;
    // The extra byte is for the terminator, so length 0 still allocates one.
    std::unique_ptr<char[]> copy(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
    if (!copy) return false;
    if (length > 0) std::memcpy(copy.get(), data, static_cast<size_t>(length));
    copy[static_cast<size_t>(length)] = '\0';
    // Replaced only once the copy is complete, so a failed call keeps the earlier text.
    text_ = std::move(copy);
    return true;
}

const char* TextEvent::text() const {
    return text_ ? text_.get() : "";
}
