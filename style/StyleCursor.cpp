/*
 * Reads go through take, which moves the offset only when all the bytes are there. No method
 * clears the failure flag: after a failure seek may still move the offset, but returns false.
 */
#include "style/StyleCursor.h"

#include <cstring>

#include "base/ByteOrder.h"

// Null data counts as zero bytes whatever the size says.
StyleCursor::StyleCursor(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

const uint8_t* StyleCursor::take(size_t count) {
    if (failed_ || count > remaining()) {
        failed_ = true;
        return nullptr;
    }
    const uint8_t* p = data_ + offset_;
    offset_ += count;
    return p;
}

bool StyleCursor::seek(size_t offset) {
    if (offset > size_) {
        failed_ = true;
        return false;
    }
    offset_ = offset;
    return !failed_;
}

bool StyleCursor::skip(size_t count) {
    take(count);
    return !failed_;
}

uint8_t StyleCursor::byte() {
    const uint8_t* p = take(1);
    return p ? p[0] : 0;
}

uint16_t StyleCursor::le16() {
    const uint8_t* p = take(2);
    return p ? static_cast<uint16_t>(readle16(p)) : 0;
}

uint32_t StyleCursor::le32() {
    const uint8_t* p = take(4);
    return p ? readle32(p) : 0;
}

uint32_t StyleCursor::address24() {
    const uint8_t* p = take(3);
    return p ? readsize24(p) : 0;
}

bool StyleCursor::bytes(uint8_t* out, size_t count) {
    const uint8_t* p = take(count);
    // Tests the flag, not p: taking 0 bytes from null data gives null without failing.
    if (failed_) return false;
    if (count) std::memcpy(out, p, count);
    return true;
}
