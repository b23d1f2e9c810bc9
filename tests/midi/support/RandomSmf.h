/*
 * Builds a complete file in memory from one seeded generator. Format, division and track count are
 * drawn first, then each track is filled with pairs of delta time and event, and smfbytes() adds
 * the header and chunk lengths. All draws go through pick(), so adding, removing or moving one
 * changes what follows for the same seed. The mapping of std::uniform_int_distribution is left to
 * the library, so a seed is sure to give the same file only with the same standard library.
 */
#pragma once
// Varied, valid Standard MIDI Files from a seed, for tests that must hold for any readable file:
// every kind of channel message (with and without running status), text and other meta events, tempo,
// time and key signatures, system-exclusive data (also ones too large for the read window), system
// messages, events after an end-of-track event, tracks without one. Deltas stay small enough that no
// pause counts as unrealistic.

#include <cstdint>
#include <random>
#include <vector>

#include "midi/support/SmfBytes.h"

struct RandomSmfOptions {
    // Has to be at least 1, and maxevents at least 0, because pick() needs lo <= hi.
    int maxtracks = 5;
    int maxevents = 120;
    bool large = true;    // events larger than the 1024-byte read window
    bool oddends = true;  // events after end of track, tracks without end of track
};

inline Bytes randomsmf(uint32_t seed, const RandomSmfOptions& options = {}) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto chance = [&](int percent) { return pick(1, 100) <= percent; };

    const int divisions[] = {24, 96, 120, 192, 384, 480, 960};
    const int division = divisions[pick(0, 6)];
    const int format = pick(0, 2);
    const int ntracks = format == 0 ? 1 : pick(1, options.maxtracks);
    std::vector<Bytes> tracks;
    for (int t = 0; t < ntracks; ++t) {
        Bytes b;
        int status = -1;  // running status in force
        auto put = [&](std::initializer_list<int> bytes) {
            for (int v : bytes) b.push_back(uint8_t(v));
        };
        auto putvec = [&](const Bytes& v) { b.insert(b.end(), v.begin(), v.end()); };
        // Zero in 30 of 100 cases, otherwise 1 to 400 and now and then up to 3000. 400 is written
        // as 0x83 0x10.
        auto delta = [&]() { putvec(varlenbytes(chance(30) ? 0 : uint32_t(pick(1, chance(5) ? 3000 : 400)))); };
        auto channelstatus = [&](int kind, int channel) {
            int s = kind | channel;
            // A repeated status is left out in 70 of 100 cases, which makes running status. The
            // starting value -1 equals no status byte, so a track's first call writes one.
            if (s != status || chance(30)) put({s});
            status = s;
        };
        auto data = [&]() { return pick(0, 127); };
        auto textbytes = [&](int n) {
            Bytes v;
            for (int i = 0; i < n; ++i) v.push_back(uint8_t(pick(32, 126)));
            return v;
        };
        const int channel = pick(0, 15);
        const int nevents = pick(0, options.maxevents);
        // 15 in 100 tracks are meant to end halfway; of the others, 15 in 100 get no end-of-track
        // event.
        const bool eotinside = options.oddends && chance(15);
        const bool noeot = options.oddends && !eotinside && chance(15);
        for (int e = 0; e < nevents; ++e) {
            // This event brings its own zero delta; delta() below then writes the next event's.
            // With a single event, 1 / 2 is 0 and the end comes first.
            if (eotinside && e == nevents / 2) putvec(endoftrackbytes());
            delta();
            const int ch = chance(80) ? channel : pick(0, 15);
            // One draw selects the event, and the width of each range below is its share in
            // percent: 30 for note-ons, 4 for program changes.
            const int kind = pick(0, 99);
            if (kind < 30) {
                channelstatus(0x90, ch);
                put({data(), chance(15) ? 0 : pick(1, 127)});
            } else if (kind < 45) {
                channelstatus(0x80, ch);
                put({data(), data()});
            } else if (kind < 55) {
                channelstatus(0xB0, ch);
                const int controllers[] = {0, 1, 2, 4, 5, 6, 7, 10, 11, 32, 64, 91, 93, 96, 97, 100, 101, 3, 70, 121};
                put({controllers[pick(0, 19)], data()});
            } else if (kind < 58) {
                // a pitch-bend-range sequence with explicit status bytes
                int s = 0xB0 | ch;
                // Three control changes; the second 0 after 101 and after 100 is the zero delta of
                // the next message.
                put({s, 101, 0, 0, s, 100, 0, 0, s, 6, pick(0, 24)});
                // put() bypasses channelstatus(), so the status has to be recorded by hand before
                // a later message may omit it.
                status = s;
            } else if (kind < 62) {
                channelstatus(0xC0, ch);
                put({data()});
            } else if (kind < 66) {
                channelstatus(0xE0, ch);
                put({data(), data()});
            } else if (kind < 68) {
                channelstatus(0xA0, ch);
                put({data(), data()});
            } else if (kind < 70) {
                channelstatus(0xD0, ch);
                put({data()});
            } else if (kind < 78) {
                int n = pick(0, 40);
                put({0xFF, pick(1, 15)});
                putvec(varlenbytes(uint32_t(n)));
                putvec(textbytes(n));
            } else if (kind < 81) {
                uint32_t value = uint32_t(pick(200000, 1500000));
                // Big-endian in three bytes: 500000 becomes 07 A1 20.
                put({0xFF, 0x51, 3, int(value >> 16) & 0xFF, int(value >> 8) & 0xFF, int(value) & 0xFF});
            } else if (kind < 83) {
                put({0xFF, 0x58, 4, pick(1, 12), pick(0, 8), pick(1, 96), 8});
            } else if (kind < 85) {
                // Flats are negative and stored in two's complement, so -1 becomes 0xFF.
                put({0xFF, 0x59, 2, pick(-7, 7) & 0xFF, pick(0, 1)});
            } else if (kind < 86) {
                put({0xFF, 0x54, 5, pick(0, 3) << 5 | pick(0, 23), pick(0, 59), pick(0, 59), pick(0, 29), pick(0, 99)});
            } else if (kind < 87) {
                put({0xFF, 0x00, 2, pick(0, 255), pick(0, 255)});
            } else if (kind < 88) {
                put({0xFF, 0x20, 1, pick(0, 15)});
            } else if (kind < 89) {
                put({0xFF, 0x21, 1, pick(0, 127)});
            } else if (kind < 90) {
                int n = pick(0, 20);
                put({0xFF, pick(0x60, 0x7E)});
                putvec(varlenbytes(uint32_t(n)));
                putvec(textbytes(n));
            } else if (kind < 94) {
                int n = pick(1, 30);
                put({0xF0});
                // The length counts the closing 0xF7 too. The body stays at or below 0x7F, so no
                // 0xF7 turns up early.
                putvec(varlenbytes(uint32_t(n + 1)));
                for (int i = 0; i < n; ++i) put({pick(0, 0x7F)});
                put({0xF7});
            } else if (kind < 95) {
                // Each entry is a whole event whose second byte counts everything after it, 5 in
                // the first; change both together.
                const Bytes known[] = {{0xF0, 5, 0x7E, 0x7F, 0x09, 0x01, 0xF7},
                                       {0xF0, 10, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7},
                                       {0xF0, 10, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x7F, 0x42, 0xF7},
                                       {0xF0, 8, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}};
                putvec(known[pick(0, 3)]);
            } else if (kind < 97) {
                const int system[] = {0xF6, 0xF8, 0xFA, 0xFB, 0xFC, 0xFE};
                int which = pick(0, 7);
                if (which < 6)
                    put({system[which]});
                else if (which == 6)
                    put({0xF2, data(), data()});
                else
                    put({0xF3, data()});
            } else if (options.large && chance(50)) {
                int n = pick(1100, 3000);
                put({0xFF, 0x7F});
                putvec(varlenbytes(uint32_t(n)));
                putvec(textbytes(n));
            } else if (options.large) {
                int n = pick(1100, 2500);
                put({0xF0});
                putvec(varlenbytes(uint32_t(n + 1)));
                for (int i = 0; i < n; ++i) put({pick(0, 0x7F)});
                put({0xF7});
            } else {
                // Without large events, kinds 97 to 99 become note-ons, so the track keeps its
                // number of events.
                channelstatus(0x90, ch);
                put({data(), data()});
            }
        }
        // A track with its end in the middle gets no second one, so its later events stay behind
        // the end. With no events the loop never ran, and the end is written here after all.
        if (!noeot && !(eotinside && nevents > 0)) putvec(endoftrackbytes());
        tracks.push_back(b);
    }
    return smfbytes(format, division, tracks);
}
