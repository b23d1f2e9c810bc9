#pragma once
// The yardstick of the reading benchmarks: the least a program can do to visit every event of a MIDI
// file. It reads the file into memory with one read, finds the header, and steps through each track
// chunk by status byte, data length and meta/sysex length, with running status and nothing else: no
// callbacks, no checks of values, no tempo. Events are counted and folded into a checksum so the
// compiler cannot drop the walk.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

struct WalkResult {
    uint64_t events = 0;
    uint64_t sum = 0;
};

// Walks the bytes of one file held in memory.
inline void walkmemory(const uint8_t* p, size_t n, WalkResult& r) {
    size_t at = 0;
    while (at + 4 <= n && std::memcmp(p + at, "MThd", 4) != 0) ++at;
    if (at + 14 > n) return;
    at += 8 + ((size_t(p[at + 4]) << 24) | (size_t(p[at + 5]) << 16) | (size_t(p[at + 6]) << 8) | p[at + 7]);
    while (at + 8 <= n) {
        const uint8_t* chunk = p + at;
        size_t len = (size_t(chunk[4]) << 24) | (size_t(chunk[5]) << 16) | (size_t(chunk[6]) << 8) | chunk[7];
        size_t i = at + 8;
        size_t end = len < n - i ? i + len : n;
        at = end;
        if (std::memcmp(chunk, "MTrk", 4) != 0) continue;
        int running = 0;
        while (i < end) {
            uint32_t delta = 0;
            for (int k = 0; k < 4 && i < end; ++k) {
                uint8_t b = p[i++];
                delta = (delta << 7) | (b & 0x7F);
                if (b < 0x80) break;
            }
            if (i >= end) break;
            int status = p[i];
            if (status < 0x80)
                status = running;
            else
                ++i;
            ++r.events;
            r.sum += delta + uint64_t(status);
            if (status < 0xF0) {
                running = status;
                i += (status & 0xE0) == 0xC0 ? 1 : 2;
            } else if (status == 0xFF || status == 0xF0 || status == 0xF7) {
                if (status == 0xFF) ++i;
                uint32_t length = 0;
                for (int k = 0; k < 4 && i < end; ++k) {
                    uint8_t b = p[i++];
                    length = (length << 7) | (b & 0x7F);
                    if (b < 0x80) break;
                }
                i += length;
            } else if (status == 0xF2) {
                i += 2;
            } else if (status == 0xF3) {
                i += 1;
            }
        }
    }
}

// Reads the file with one call into buffer, which is reused between files.
inline bool readfile(const char* path, std::vector<uint8_t>& buffer) {
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    if (size <= 0) {
        std::fclose(f);
        return false;
    }
    buffer.resize(size_t(size));
    size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
    std::fclose(f);
    buffer.resize(got);
    return true;
}

// Reads the file with one call and walks it.
inline bool walkfile(const char* path, std::vector<uint8_t>& buffer, WalkResult& r) {
    if (!readfile(path, buffer)) return false;
    walkmemory(buffer.data(), buffer.size(), r);
    return true;
}
