// Compiled on its own (see WalkCalling.h): the reader's type is unknown here, so no callback can be
// inlined or devirtualised. It repeats the walk of Walker.h by hand: walking through a shared visitor
// template made this loop about 40 % slower, which would overstate the price of the callbacks.
#include "bench/WalkCalling.h"

#include <cstring>

#include "midi/MidiFile.h"

// Adds to `events` without resetting it, so a caller can sum over several files.
void walkcalling(const uint8_t* p, size_t n, MidiFile& reader, uint64_t& events) {
    size_t at = 0;
    while (at + 4 <= n && std::memcmp(p + at, "MThd", 4) != 0) ++at;
    // Id, length and six data bytes make 14. This also catches a header that was not found, as
    // `at` then stops within the last three bytes.
    if (at + 14 > n) return;
    at += 8 + ((size_t(p[at + 4]) << 24) | (size_t(p[at + 5]) << 16) | (size_t(p[at + 6]) << 8) | p[at + 7]);
    while (at + 8 <= n) {
        const uint8_t* chunk = p + at;
        size_t len = (size_t(chunk[4]) << 24) | (size_t(chunk[5]) << 16) | (size_t(chunk[6]) << 8) | chunk[7];
        size_t i = at + 8;
        // Comparing with what is left keeps i + len from overflowing; a chunk claiming 200 bytes
        // with 78 left ends at n.
        size_t end = len < n - i ? i + len : n;
        // Moved on before the id is tested, so that `continue` skips a foreign chunk whole.
        at = end;
        if (std::memcmp(chunk, "MTrk", 4) != 0) continue;
        int running = 0;
        while (i < end) {
            uint32_t delta = 0;
            // Seven bits per byte, high bits first: 0x81 0x48 gives (1 << 7) | 0x48 = 200.
            for (int k = 0; k < 4 && i < end; ++k) {
                uint8_t b = p[i++];
                delta = (delta << 7) | (b & 0x7F);
                if (b < 0x80) break;
            }
            if (i >= end) break;
            int status = p[i];
            // A data byte here means running status: `i` stays put, so the byte is read again as
            // the first data byte.
            if (status < 0x80)
                status = running;
            else
                ++i;
            ++events;
            reader.deltatime(delta);
            if (status < 0xF0) {
                running = status;
                int kind = status & 0xF0;
                int channel = status & 0x0F;
                int first = i < end ? p[i] : 0;
                int second = i + 1 < end ? p[i + 1] : 0;
                // Only 0xC0 to 0xDF match the mask: program change and channel pressure have one
                // data byte, the others two.
                i += (status & 0xE0) == 0xC0 ? 1 : 2;
                switch (kind) {
                    case 0x80:
                        reader.noteoff(channel, first, second);
                        break;
                    case 0x90:
                        // A note-on with velocity 0 is a note-off in MIDI.
                        second > 0 ? reader.noteon(channel, first, second) : reader.noteoff(channel, first, second);
                        break;
                    case 0xA0:
                        reader.polyaftertouch(channel, first, second);
                        break;
                    case 0xB0:
                        reader.control(channel, first, second);
                        break;
                    case 0xC0:
                        reader.program(channel, first);
                        break;
                    case 0xD0:
                        reader.channelpressure(channel, first);
                        break;
                    default:
                        // Low seven bits come first: bytes 0 and 64 give 8192, the centre.
                        reader.pitchbend(channel, first + 128 * second);
                        break;
                }
            } else if (status == 0xFF || status == 0xF0 || status == 0xF7) {
                int type = status;
                if (status == 0xFF) type = i < end ? p[i++] : 0;
                uint32_t length = 0;
                for (int k = 0; k < 4 && i < end; ++k) {
                    uint8_t b = p[i++];
                    length = (length << 7) | (b & 0x7F);
                    if (b < 0x80) break;
                }
                reader.meta(type, int32_t(length), p + i);
                // A length beyond the chunk just ends the inner loop, since `at` already points at
                // the next chunk.
                i += length;
            } else if (status == 0xF2) {
                i += 2;
            } else if (status == 0xF3) {
                i += 1;
            }
        }
    }
}
