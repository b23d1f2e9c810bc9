#pragma once
// Byte-order helpers for fixed-size fields. Callers pass pointers that already hold the bytes
// (a checked window or cursor); these functions never look beyond the width in their name.
// MIDI files are big-endian; the style files are little-endian, but for the 24-bit addresses of their
// size directory, stored as bits 0-7, bits 16-23, bits 8-15 (readsize24/putsize24).

#include <cstdint>

constexpr uint32_t readbe16(const uint8_t* p) {
    return (uint32_t(p[0]) << 8) | p[1];
}

constexpr uint32_t readbe24(const uint8_t* p) {
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

constexpr uint32_t readbe32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

constexpr uint32_t readle16(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
}

constexpr uint32_t readle24(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
}

constexpr uint32_t readle32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

constexpr void putbe16(uint8_t* p, uint32_t value) {
    p[0] = uint8_t(value >> 8);
    p[1] = uint8_t(value);
}

constexpr void putbe24(uint8_t* p, uint32_t value) {
    p[0] = uint8_t(value >> 16);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value);
}

constexpr void putbe32(uint8_t* p, uint32_t value) {
    p[0] = uint8_t(value >> 24);
    p[1] = uint8_t(value >> 16);
    p[2] = uint8_t(value >> 8);
    p[3] = uint8_t(value);
}

constexpr void putle16(uint8_t* p, uint32_t value) {
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

constexpr void putle24(uint8_t* p, uint32_t value) {
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value >> 16);
}

constexpr void putle32(uint8_t* p, uint32_t value) {
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value >> 16);
    p[3] = uint8_t(value >> 24);
}

constexpr uint32_t readsize24(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8);
}

constexpr void putsize24(uint8_t* p, uint32_t value) {
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 16);
    p[2] = uint8_t(value >> 8);
}
