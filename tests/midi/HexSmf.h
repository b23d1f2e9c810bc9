/*
 * Builds MIDI files byte by byte for tests and moves them to and from disk. Event bytes written as
 * hex text go through hex, mtrk wraps them in a track chunk, and smf puts the header in front;
 * writefile then stores the result under a name from scratchpath. Lengths are computed from the
 * data, but event content is taken as given, so a test can also build malformed tracks.
 */
#pragma once
// Small helpers for MIDI tests: bytes from hex text, Standard MIDI File assembly, scratch files.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// "90 3C 40" -> {0x90, 0x3C, 0x40}; blanks, commas, line breaks and '|' separate nothing but look.
inline Bytes hex(const std::string& text) {
    Bytes bytes;
    // Holds the first digit of a pair, or -1 when none is waiting. For "3C" it becomes 3, then 3 *
    // 16 + 12 = 60 is stored. Skipped characters do not reset it, so "3 C" gives the same byte.
    int high = -1;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            continue;
        }
        int nibble = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (high < 0) {
            high = nibble;
        } else {
            bytes.push_back(uint8_t(high * 16 + nibble));
            high = -1;
        }
    }
    // A leftover digit fails the test but is not added to the result.
    EXPECT_LT(high, 0) << "odd number of hex digits in: " << text;
    return bytes;
}

inline std::string hextext(const uint8_t* data, size_t length) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        if (i > 0) {
            text += ' ';
        }
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}

inline std::string hextext(const Bytes& bytes) {
    return hextext(bytes.data(), bytes.size());
}

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes be32(uint32_t value) {
    return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
}

inline Bytes chunk(const char* tag, const Bytes& data) {
    // Copies exactly four characters, so the tag must have at least four and its terminator is
    // left out.
    Bytes bytes(tag, tag + 4);
    return bytes + be32(uint32_t(data.size())) + data;
}

inline Bytes mthd(int format, int ntracks, int division) {
    return chunk("MThd", {uint8_t(format >> 8), uint8_t(format), uint8_t(ntracks >> 8), uint8_t(ntracks),
                          uint8_t(division >> 8), uint8_t(division)});
}

inline Bytes mtrk(const Bytes& events) {
    // Nothing is added to the events: delta times and the end-of-track event must already be in
    // them.
    return chunk("MTrk", events);
}

// A format 1 file (format 0 for a single track) with 192 units per beat.
inline Bytes smf(std::initializer_list<Bytes> tracks, int division = 192) {
    Bytes bytes = mthd(tracks.size() == 1 ? 0 : 1, int(tracks.size()), division);
    for (const Bytes& track : tracks) {
        bytes = bytes + mtrk(track);
    }
    return bytes;
}

// A scratch path unique to the running test.
inline std::string scratchpath(const std::string& suffix = ".mid") {
    // Null outside a running test, so this must not be called from static initialisation.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
        // Names of parameterised tests contain slashes, which would otherwise read as directories.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    std::filesystem::create_directories(TEST_TMP_DIR);
    return std::string(TEST_TMP_DIR) + "/" + name + suffix;
}

inline void writefile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline Bytes readfile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty result, not a failure.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
