#pragma once
// Bounds-checked reading of style file bytes. Every read past the end yields 0 and sets a sticky
// failure flag, so a parser can read a whole record and test once; nothing outside the given
// bytes is ever touched. Numbers are little-endian, except the size directory's 24-bit address.

#include <cstddef>
#include <cstdint>

class StyleCursor {
public:
    StyleCursor() = default;
    StyleCursor(const uint8_t* data, size_t size);

    size_t offset() const { return offset_; }
    size_t size() const { return size_; }
    size_t remaining() const { return offset_ < size_ ? size_ - offset_ : 0; }
    // True once any read, skip or seek went beyond the bytes.
    bool failed() const { return failed_; }
    // Pointer to the next `count` bytes, or null (and failed) when they are not all there.
    const uint8_t* take(size_t count);

    bool seek(size_t offset);
    bool skip(size_t count);
    uint8_t byte();
    uint16_t le16();
    uint32_t le32();
    // 24-bit address stored as bits 0-7, bits 16-23, bits 8-15.
    uint32_t address24();
    bool bytes(uint8_t* out, size_t count);

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t offset_ = 0;
    bool failed_ = false;
};
