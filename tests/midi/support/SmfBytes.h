#pragma once
// Hand-made Standard MIDI File bytes for tests: chunks with correct lengths around annotated event
// bytes, and scratch files to read them from. Header-only so every test layer can use it.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// "90 3C 40" -> {0x90, 0x3C, 0x40}; anything but hex digits only separates.
inline Bytes hexbytes(const std::string& text) {
    Bytes bytes;
    int high = -1;
    for (char c : text) {
        const int nibble = c >= '0' && c <= '9'   ? c - '0'
                           : c >= 'a' && c <= 'f' ? c - 'a' + 10
                           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                  : -1;
        if (nibble < 0) continue;
        if (high < 0) {
            high = nibble;
        } else {
            bytes.push_back(static_cast<uint8_t>(high * 16 + nibble));
            high = -1;
        }
    }
    return bytes;
}

inline Bytes catbytes(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes be16bytes(uint32_t v) {
    return {uint8_t(v >> 8), uint8_t(v)};
}

inline Bytes be32bytes(uint32_t v) {
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

inline Bytes varlenbytes(uint32_t v) {
    Bytes out{uint8_t(v & 0x7F)};
    while ((v >>= 7) != 0) out.insert(out.begin(), uint8_t(0x80 | (v & 0x7F)));
    return out;
}

inline Bytes chunkbytes(const char* tag, const Bytes& data) {
    Bytes out(tag, tag + 4);
    Bytes length = be32bytes(uint32_t(data.size()));
    out.insert(out.end(), length.begin(), length.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

inline Bytes headerbytes(int format, int ntracks, int division) {
    return chunkbytes("MThd", catbytes({be16bytes(format), be16bytes(ntracks), be16bytes(division)}));
}

// A whole file; each track's bytes are taken as they are (add the end-of-track event yourself).
inline Bytes smfbytes(int format, int division, const std::vector<Bytes>& tracks) {
    Bytes out = headerbytes(format, int(tracks.size()), division);
    for (const Bytes& t : tracks) {
        Bytes c = chunkbytes("MTrk", t);
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

inline const Bytes& endoftrackbytes() {
    static const Bytes eot{0x00, 0xFF, 0x2F, 0x00};
    return eot;
}

// Writes bytes to a scratch file of this name (make names unique per test) and returns its path.
inline std::string scratchfile(const std::string& name, const Bytes& bytes) {
    std::string path = std::string(TEST_TMP_DIR) + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

inline std::string scratchpath(const std::string& name) {
    return std::string(TEST_TMP_DIR) + "/" + name;
}

inline Bytes filebytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
