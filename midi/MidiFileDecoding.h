#pragma once
// The per-event decoding steps of MidiFile, as templates over how bytes are obtained: through peek()
// (direct = false) or from the window itself (direct = true, for readers of the DirectDecoding type). The
// read loops of MidiFile and MidiMergedReader include this so that the steps are inlined into them;
// the rarer events (meta, sysex, system, controllers by number) are compiled once in MidiFile.cpp.

#include "midi/MidiFile.h"

#include <cstdint>

// Inlined into the loops even where the compiler would keep them as calls.
#if defined(__GNUC__)
#define MIDIFILE_HOT_INLINE [[gnu::always_inline]] inline
#else
#define MIDIFILE_HOT_INLINE inline
#endif

extern template void MidiFile::controlevent<false>(int, int, int, int, int32_t);
extern template void MidiFile::controlevent<true>(int, int, int, int, int32_t);
extern template bool MidiFile::systemevent<false>(int);
extern template bool MidiFile::systemevent<true>(int);
extern template bool MidiFile::sysexevent<false>(int32_t);
extern template bool MidiFile::sysexevent<true>(int32_t);
extern template bool MidiFile::metaevent<false>(int32_t);
extern template bool MidiFile::metaevent<true>(int32_t);

template <bool direct>
MIDIFILE_HOT_INLINE const uint8_t* MidiFile::takebytes(int32_t count) {
    const uint8_t* bytes = peekat<direct>(count);
    if (bytes != nullptr) {
        position += count;
        return bytes;
    }
    missingbytes(count);
    return nullptr;
}

template <bool direct>
int MidiFile::takebyte() {
    const uint8_t* byte = takebytes<direct>(1);
    return byte != nullptr ? *byte : -1;
}

template <bool direct>
MIDIFILE_HOT_INLINE uint32_t MidiFile::takevarlen() {
    if constexpr (direct) {
        // With all of its bytes inside the window (placed as for its first byte), the quantity is
        // taken through one pointer: no window() call for a byte inside the window moves it or fails,
        // so nothing else changes.
        int32_t left = 0;
        const uint8_t* p = viewspan(position, left);
        if (left >= maxvarlenbytes) {
            uint32_t value = p[0] & 0x7Fu;
            uint8_t used = 1;
            if ((p[0] & 0x80) != 0) {
                value = (value << 7) | (p[1] & 0x7Fu);
                used = 2;
                if ((p[1] & 0x80) != 0) {
                    value = (value << 7) | (p[2] & 0x7Fu);
                    used = 3;
                    if ((p[2] & 0x80) != 0) {
                        value = (value << 7) | (p[3] & 0x7Fu);
                        used = 4;
                    }
                }
            }
            position += used;
            varlenbytes = used;
            return value;
        }
    }
    uint32_t value = 0;
    varlenbytes = 0;
    // The 4th byte ends the quantity whatever its bit 7.
    for (int32_t i = 0; i < maxvarlenbytes; ++i) {
        const uint8_t* byte = peekat<direct>(1);
        if (byte == nullptr) {
            trackdone = true;
            failkey("midi.unexpectedend");
            return 0;
        }
        ++position;
        ++varlenbytes;
        value = (value << 7) | uint32_t(*byte & 0x7F);
        if ((*byte & 0x80) == 0) {
            break;
        }
    }
    return value;
}

template <bool direct>
MIDIFILE_HOT_INLINE int32_t MidiFile::decodeevent(int32_t trackend) {
    if (failed) {
        return 0;
    }
    if constexpr (direct) {
        // A channel message with its status and data inside the window (placed as for its first
        // byte), through one pointer: the same steps as below, none of whose window() calls would
        // move the window.
        int32_t left = 0;
        const uint8_t* p = viewspan(position, left);
        if (left >= 3) {
            int status = p[0];
            int32_t at = 1;
            if (status < 0x80 && runningstatus >= 0) {
                status = runningstatus;
                at = 0;
            }
            if (status >= 0x80 && status < 0xF0) {
                eventstart = position;
                runningstatus = status;
                const int kind = status & 0xF0;
                const int32_t count = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
                const uint8_t data[2] = {p[at], count > 1 ? p[at + 1] : uint8_t(0)};
                position += at + count;
                channelmessage<true>(status, data, trackend);
                if (failed) {
                    return 0;
                }
                return int32_t(position - eventstart);
            }
        }
    }
    eventstart = position;
    const uint8_t* next = peekat<direct>(1);
    if (next == nullptr) {
        takebytes<direct>(1);  // reports the end of the file
        return 0;
    }
    int status = *next;
    if (status < 0x80 && runningstatus >= 0) {
        status = runningstatus;
    } else {
        ++position;
    }
    if (status < 0x80) {
        illegalstatus(status);
        return 0;
    }
    bool ok;
    if (status < 0xF0) {
        ok = channelevent<direct>(status, trackend);
    } else if (status == 0xF0 || status == 0xF7) {
        ok = sysexevent<direct>(trackend);
    } else if (status == 0xFF) {
        ok = metaevent<direct>(trackend);
    } else {
        ok = systemevent<direct>(status);
    }
    if (!ok || failed) {
        return 0;
    }
    return int32_t(position - eventstart);
}

template <bool direct>
MIDIFILE_HOT_INLINE bool MidiFile::channelevent(int status, int32_t trackend) {
    runningstatus = status;
    const int kind = status & 0xF0;
    const int32_t count = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
    const uint8_t* read = takebytes<direct>(count);
    if (read == nullptr) {
        return false;
    }
    // Copied, so that nothing a warning does can move the window under the callback's data.
    const uint8_t data[2] = {read[0], count > 1 ? read[1] : uint8_t(0)};
    channelmessage<direct>(status, data, trackend);
    return true;
}

template <bool direct>
MIDIFILE_HOT_INLINE void MidiFile::channelmessage(int status, const uint8_t (&data)[2], int32_t trackend) {
    const int channel = status & 0x0F;
    const int kind = status & 0xF0;
    const int first = data[0];
    const int second = data[1];

    switch (kind) {
        case 0x80:
        case 0x90:
            if ((first | second) >= 128) {
                if (first >= 128) {
                    warnkey("midi.badnote");
                }
                if (second >= 128) {
                    warnkey("midi.badvelocity");
                }
            }
            if ((flags & rawnotes) != 0) {
                rawevent(status, 2, data);
            } else if (kind == 0x90 && second > 0) {
                noteon(channel, first, second);
            } else {
                noteoff(channel, first, second);
            }
            break;
        case 0xA0:
            if ((flags & rawpolyaftertouch) != 0) {
                rawevent(status, 2, data);
            } else {
                polyaftertouch(channel, first, second);
            }
            break;
        case 0xB0:
            if (second >= 128) {
                warnkey("midi.badcontrol");
            }
            if ((flags & rawcontrol) != 0) {
                rawevent(status, 2, data);
            } else if ((flags & genericcontrol) != 0) {
                control(channel, first, second);
            } else {
                controlevent<direct>(channel, status, first, second, trackend);
            }
            break;
        case 0xC0:
            if (first >= 128) {
                warnkey("midi.badprogram");
            }
            if ((flags & rawprogram) != 0) {
                rawevent(status, 1, data);
            } else {
                program(channel, first);
            }
            break;
        case 0xD0:
            if ((flags & rawchannelpressure) != 0) {
                rawevent(status, 1, data);
            } else {
                channelpressure(channel, first);
            }
            break;
        default:  // 0xE0
            if ((flags & rawpitchbend) != 0) {
                rawevent(status, 2, data);
            } else {
                pitchbend(channel, first + 128 * second);
            }
            break;
    }
}

#undef MIDIFILE_HOT_INLINE
