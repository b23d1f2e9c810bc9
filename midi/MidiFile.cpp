/*
 * Reads a Standard MIDI File and turns it into calls of callback methods that a subclass
 * overrides. After open() has reset the state, read() takes the header and then one track chunk
 * after another; each track may first be scanned for its channel, then its events are decoded in
 * file order. The methods share position, the file offset of the next byte. Two flags stop the
 * work: failed ends the whole reading, while trackdone alone ends the current track and lets the
 * next chunk be read. Bytes come through a movable window of the file, so data larger than the
 * window are reported by file offset.
 */
#include "midi/MidiFile.h"

#include "base/ByteOrder.h"
#include "midi/Controllers.h"
#include "midi/MidiFileDecoding.h"
#include "text/Texts.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr uint32_t headertag = 0x4D546864;  // "MThd"
constexpr uint32_t tracktag = 0x4D54726B;   // "MTrk"
constexpr int32_t headerfields = 6;         // format, track count, division
constexpr int32_t chunkheader = 8;          // tag and length
// The header is looked for in the windows up to the one that passes this offset.
constexpr int64_t headersearchlimit = 1024;
// Consecutive search windows overlap so that a tag across their border is found.
constexpr int32_t tagoverlap = 3;
// Bytes after "controller 101 = 0" that complete a pitch-bend-range sequence.
constexpr int32_t pitchbendrangebytes = 8;
// Larger time-signature exponents have no denominator in an int; such events stay undecoded.
constexpr int maxdenominatorexponent = 30;
// Offsets are kept in int32_t members, so a computed offset is capped here before it is stored.
constexpr int64_t maxoffset = std::numeric_limits<int32_t>::max();
constexpr int messagesize = 80;

// Indexed by meta type minus 1, so the entries must stay in step with the cases 0x01 to 0x07 in
// metaevent().
const char* const textnames[] = {"text", "copyright", "trackname", "instrument", "lyric", "marker", "cuepoint"};

// These messages are stored as knownsysex() receives them: without the leading 0xF0 but with the
// closing 0xF7, which counts towards the length.
constexpr uint8_t gmonmessage[] = {0x7E, 0x7F, 0x09, 0x01, 0xF7};
constexpr uint8_t gsresetmessage[] = {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
constexpr uint8_t gsoffmessage[] = {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x7F, 0x42, 0xF7};
constexpr uint8_t xgonmessage[] = {0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};

// Byte for byte, except that a device number of 0x10 to 0x1F in the message matches any 0x1n.
template <size_t N>
bool sysexmatches(const uint8_t* data, int32_t length, const uint8_t (&message)[N]) {
    // The lengths must be equal before the loop, which reads N bytes of data without a further
    // check.
    if (length != int32_t(N)) {
        return false;
    }
    for (size_t i = 0; i < N; ++i) {
        // Only index 1 can be a device number, and only if the message has 0x10 to 0x1F there. A
        // pattern byte 0x10 accepts 0x15, since both give 0x10 under the mask; the 0x7F in
        // gmonmessage lies outside the range and must match exactly.
        bool devicenumber = i == 1 && message[i] >= 0x10 && message[i] <= 0x1F;
        if (devicenumber ? (data[i] & 0xF0) != (message[i] & 0xF0) : data[i] != message[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

MidiFile::MidiFile(const char* path, std::FILE* stream, int mode) {
    // The qualified call names this class's open() outright; during construction an override in a
    // subclass could not be reached anyway.
    MidiFile::open(path, stream, mode);
}

MidiFile::~MidiFile() = default;

bool MidiFile::open(const char* path, std::FILE* stream, int mode) {
    // Everything a previous file left behind is cleared before the base class opens the new one,
    // so one object can be used for several files in turn. The option bits in flags are left as
    // they are.
    position = 0;
    eventstart = 0;
    chunkstart = 0;
    time = 0;
    mstime = 0;
    msremainder = 0;
    unitsms = 0;
    msperbeat = 0;
    format = 0;
    ntracks = 0;
    unitsperbeat_ = 0;
    track = 0;
    chunklength = 0;
    trackdone = false;
    failed = false;
    trackchannel = -1;
    runningstatus = -1;
    percent = 0;
    varlenbytes = 0;
    progressspan_ = ProgressSpan();
    return BufferedFile::open(path, stream, mode);
}

// Records the failure before reporting it, so error() already sees failed set. Nothing is unwound
// here: the caller has to return, and the methods above it test failed or a false result.
void MidiFile::fail(const char* message) {
    failed = true;
    error(message);
}

void MidiFile::warnkey(const char* key) {
    warning(Texts::text(key).c_str());
}

void MidiFile::failkey(const char* key) {
    fail(Texts::text(key).c_str());
}

void MidiFile::illegalstatus(int status) {
    char message[messagesize];
    std::snprintf(message, sizeof message, "%02X", status);
    fail(Texts::format("midi.illegalcommand", {message}).c_str());
}

// Sorts out why count bytes could not be delivered. The test for an empty buffer must come first,
// because any positive count is larger than a buffer of size 0 and would be reported as an event
// that is too large. That middle case only warns and leaves failed unset; a real end of file sets
// failed and trackdone. A count of 0 reports nothing.
void MidiFile::missingbytes(int32_t count) {
    if (buffersize() == 0) {
        fail(Texts::text("midi.outofmemory").c_str());
    } else if (count > buffersize()) {
        warning(Texts::text("midi.eventtoolarge").c_str());
    } else if (count != 0) {
        trackdone = true;
        fail(Texts::text("midi.unexpectedend").c_str());
    }
}

// Needs an opened file. The first track that fails ends the reading with false, and endoffile() is
// then not called. Tracks are numbered from 1.
bool MidiFile::read() {
    failed = false;
    if (!readheader()) {
        return false;
    }
    for (int number = 1; number <= ntracks; ++number) {
        if (!readtrack(number)) {
            return false;
        }
    }
    // The final 100 is reported only when the tracks reach the end of the file; data left after
    // the last track keep the percentage lower.
    if (position >= midilength()) {
        percent = 100;
        progress(100);
    }
    endoffile();
    return true;
}

bool MidiFile::readheader() {
    failed = false;
    if (stream() == nullptr) {
        return false;
    }
    // The tag need not be at offset 0, so files with other data in front are accepted. The search
    // goes window by window and stops at a hit, at fewer than 4 remaining bytes, or after the
    // window that passes headersearchlimit.
    int64_t found = -1;
    for (int64_t offset = 0;;) {
        int32_t count = available(offset);
        if (count < 4) {
            break;
        }
        const uint8_t* bytes = window(offset, count);
        if (bytes == nullptr) {
            break;
        }
        for (int32_t i = 0; i + 4 <= count; ++i) {
            if (readbe32(bytes + i) == headertag) {
                found = offset + i;
                break;
            }
        }
        if (found >= 0 || offset + count > headersearchlimit) {
            break;
        }
        // Steps back by 3 bytes because a 4-byte tag can have up to 3 of them at the end of this
        // window. With count 500 at offset 0 the next window starts at 497. Since count is at
        // least 4 here, the offset grows in each round.
        offset += count - tagoverlap;
    }
    if (found < 0) {
        fail(Texts::text("midi.noheader").c_str());
        return false;
    }
    // From here on the header is read again through the normal reading methods, so position and
    // failed follow their usual rules.
    seek(found);
    chunkstart = position;
    uint32_t tag = readlong();
    if (failed) {
        return false;
    }
    if (tag != headertag) {
        fail(Texts::text("midi.noheader").c_str());
        return false;
    }
    chunklength = int32_t(readlong());
    if (failed) {
        return false;
    }
    // The length is converted to a signed value, so one with its top bit set becomes negative and
    // is rejected here as well.
    if (chunklength < headerfields) {
        fail(Texts::text("midi.badheader").c_str());
        return false;
    }
    format = int32_t(readword());
    if (failed) {
        return false;
    }
    if (format > 2) {
        fail(Texts::text("midi.badversion").c_str());
        return false;
    }
    ntracks = int32_t(readword());
    if (!failed) {
        unitsperbeat_ = int32_t(readword());
    }
    if (failed) {
        return false;  // truncated header: no callback with half the fields
    }
    msperbeat = defaulttempo;
    // Tempo counts microseconds per beat, so dividing it by units per beat times 1000 gives
    // milliseconds per unit. With 480 units per beat this is 480000. The largest 16-bit value
    // gives 65535000, which fits in 32 bits; a division of 0 gives 0, which advancemstimeslow()
    // checks for.
    unitsms = uint32_t(unitsperbeat_) * 1000;
    // Format 0 is defined to hold a single track. More tracks are only warned about, and read()
    // still goes through all of them.
    if (format == 0 && ntracks > 1) {
        warning(Texts::text("midi.wrongtype").c_str());
    }
    header(format, ntracks, unitsperbeat_);
    // Jumps by the declared length rather than by the 6 bytes read, so a longer header is stepped
    // over. A header found at 0 with length 6 leads to offset 14.
    seek(found + chunkheader + chunklength);
    return !failed;
}

// Reads one chunk starting at position, which must be at its tag. Times, remainder and running
// status start afresh, since each track counts from its own beginning. On success position is at
// the end declared by the chunk, however far the events were read.
bool MidiFile::readtrack(int number) {
    if (failed) {
        return false;
    }
    track = number;
    trackdone = false;
    time = 0;
    mstime = 0;
    msremainder = 0;
    runningstatus = -1;

    uint32_t tag = readlong();
    if (failed) {
        return false;
    }
    if (tag != tracktag) {
        fail(Texts::text("midi.notrack").c_str());
        return false;
    }
    chunklength = int32_t(readlong());
    if (failed) {
        return false;
    }
    chunkstart = position;
    // The length is unsigned in the file; an end beyond the file makes the reads there fail.
    int64_t datastart = position;
    // The sum is made in 64 bits from the unsigned length, so it cannot wrap. The capped trackend
    // serves the comparisons with position.
    int64_t trackend64 = datastart + uint32_t(chunklength);
    int32_t trackend = int32_t(std::min(trackend64, maxoffset));

    // The value -1 stands for no channel known, which is also what the scan gives for a track
    // without channel messages; -2 means that it met more than one channel.
    if ((flags & (headeronly | nochannelscan)) != 0) {
        trackchannel = -1;
    } else {
        // The scan covers no more than available() offers from here, so for a longer track the
        // result speaks only for that first part.
        trackchannel = scanchannel(int32_t(std::min<int64_t>(uint32_t(chunklength), available(position))));
    }
    starttrack(track, chunklength, trackchannel);

    if ((flags & headeronly) == 0) {
        // The choice is made once per track, so the event loop need not test it for each byte. The
        // indirect variant calls readevent() for each event and so lets a subclass step in; the
        // direct one goes straight to the decoder.
        bool ok = decodesfromwindow() ? readevents<true>(trackend) : readevents<false>(trackend);
        if (!ok) {
            return false;
        }
    }
    // The flag may have been set by a long pause. It is cleared and the declared end is sought, so
    // a track given up early still leaves position at the next chunk.
    trackdone = false;
    seek(trackend64);
    endtrack(track);
    return true;
}

int32_t MidiFile::readevent(int32_t trackend) {
    return decodeevent<false>(trackend);
}

// Passes a control change to the callback for its controller. By default these callbacks lead back
// to control(), so a subclass that overrides only control() still receives them. The parameter
// direct selects how following bytes are fetched, not what is reported.
template <bool direct>
void MidiFile::controlevent(int channel, int status, int controller, int value, int32_t trackend) {
    switch (controller) {
        case midicontroller::bankmsb:
            bankselect(channel, value);
            break;
        case midicontroller::modulation:
            modulation(channel, value);
            break;
        case midicontroller::breath:
            breath(channel, value);
            break;
        case midicontroller::foot:
            foot(channel, value);
            break;
        case midicontroller::portamentotime:
            portamentotime(channel, value);
            break;
        case midicontroller::dataentry:
            dataentry(channel, value);
            break;
        case midicontroller::volume:
            volume(channel, value);
            break;
        case midicontroller::pan:
            pan(channel, value);
            break;
        case midicontroller::expression:
            expression(channel, value);
            break;
        case midicontroller::banklsb:
            bankselectlsb(channel, value);
            break;
        case midicontroller::sustain:
            sustain(channel, value);
            break;
        case midicontroller::reverb:
            reverb(channel, value);
            break;
        case midicontroller::chorus:
            chorus(channel, value);
            break;
        case midicontroller::dataincrement:
            dataincrement(channel, value);
            break;
        case midicontroller::datadecrement:
            datadecrement(channel, value);
            break;
        case midicontroller::rpnlsb:
            rpnlsb(channel, value);
            break;
        case midicontroller::rpnmsb: {
            // 101 = 0, then at delta 0 with explicit status 100 = 0 and 6 = semitones, inside this track.
            const uint8_t* rest = nullptr;
            // Looks ahead only if all 8 bytes lie inside this track; otherwise rest stays null and
            // the event is reported alone. The sum is made in 64 bits so that it cannot overflow
            // near the largest offset.
            if (value == 0 && int64_t(position) + pitchbendrangebytes <= trackend) {
                rest = peekat<direct>(pitchbendrangebytes);
            }
            // Example on channel 0: after B0 65 00 come 00 B0 64 00 00 B0 06 02, which gives a
            // range of 2 semitones. A non-zero delta, another channel or running status in these
            // bytes does not match.
            if (rest != nullptr && rest[0] == 0x00 && rest[1] == status && rest[2] == midicontroller::rpnlsb &&
                rest[3] == 0x00 && rest[4] == 0x00 && rest[5] == status && rest[6] == midicontroller::dataentry) {
                int semitones = rest[7];
                // The position moves only after a full match. Without one the bytes stay unread
                // and are decoded as ordinary events.
                position += pitchbendrangebytes;
                if (semitones >= 128) {
                    warning(Texts::text("midi.badcontrol").c_str());
                }
                pitchbendrange(channel, semitones);
            } else {
                rpnmsb(channel, value);
            }
            break;
        }
        default:
            control(channel, controller, value);
            break;
    }
}

// Handles the system messages other than 0xF0 and 0xFF. With rawsystem set, the data bytes are
// handed over unchanged instead of calling the specific callback. Any status without a case ends
// the reading, because the number of its data bytes is not known here.
template <bool direct>
bool MidiFile::systemevent(int status) {
    bool raw = (flags & rawsystem) != 0;
    switch (status) {
        case 0xF2: {
            const uint8_t* data = takebytes<direct>(2);
            if (data == nullptr) {
                return false;
            }
            if (raw) {
                rawevent(status, 2, data);
            } else {
                // The position is a 14-bit value with its low 7 bits first: the bytes 10 02 give
                // 16 + 128 * 2 = 272.
                songposition(data[0] + 128 * data[1]);
            }
            return true;
        }
        case 0xF3: {
            const uint8_t* data = takebytes<direct>(1);
            if (data == nullptr) {
                return false;
            }
            if (raw) {
                rawevent(status, 1, data);
            } else {
                songselect(data[0]);
            }
            return true;
        }
        case 0xF6:
        case 0xF8:
        case 0xFA:
        case 0xFB:
        case 0xFC:
        case 0xFE:
            if (raw) {
                rawevent(status, 0, nullptr);
                return true;
            }
            switch (status) {
                case 0xF6:
                    tunerequest();
                    break;
                case 0xF8:
                    timingclock();
                    break;
                case 0xFA:
                    start();
                    break;
                case 0xFB:
                    continueplay();
                    break;
                case 0xFC:
                    stop();
                    break;
                default:
                    activesensing();
                    break;
            }
            return true;
        default: {
            char message[messagesize];
            std::snprintf(message, sizeof message, "%02X", status);
            fail(Texts::format("midi.unexpectedcommand", {message}).c_str());
            return false;
        }
    }
}

// Gives -1 when the byte cannot be had, which no byte value can be confused with. The call may
// move the window, so pointers obtained earlier must not be used after it.
int MidiFile::byteat(int64_t offset) {
    const uint8_t* byte = window(offset, 1);
    return byte != nullptr ? *byte : -1;
}

// Searches piece by piece, each as large as available() allows. The result counts from start, not
// from the file's beginning; -1 covers both a missing value and bytes that could not be read.
int64_t MidiFile::findbyte(int64_t start, int64_t count, uint8_t value) {
    for (int64_t done = 0; done < count;) {
        int32_t piece = int32_t(std::min<int64_t>(count - done, available(start + done)));
        const uint8_t* bytes = piece > 0 ? window(start + done, piece) : nullptr;
        if (bytes == nullptr) {
            return -1;
        }
        if (const void* hit = std::memchr(bytes, value, size_t(piece))) {
            return done + (static_cast<const uint8_t*>(hit) - bytes);
        }
        done += piece;
    }
    return -1;
}

// Finds where a message's data begin and how long they are, including the closing 0xF7; 0 means no
// end was found. The length field is believed only if an 0xF7 stands at the place it points to.
// Example: after the status, 05 7E 7F 09 01 F7 gives datastart one byte on and length 5. With 08
// in front and no 0xF7 at the place that names, the search takes over and gives length 6 from
// start with lengthprefix 1.
int32_t MidiFile::sysexlength(int64_t start, int64_t limit, int64_t& datastart, int32_t& lengthprefix) {
    // Never beyond the track chunk nor the file; a long message may span several windows.
    int64_t view = std::max<int64_t>(0, std::min<int64_t>(limit, int64_t(midilength()) - start));
    uint32_t declared = 0;
    int32_t lengthbytes = 0;
    for (int32_t i = 0; i < maxvarlenbytes && i < view; ++i) {
        int byte = byteat(start + i);
        if (byte < 0) {
            break;
        }
        declared = (declared << 7) | uint32_t(byte & 0x7F);
        if ((byte & 0x80) == 0) {
            lengthbytes = i + 1;
            break;
        }
    }
    // No complete length field was found, so the rest of the track is tried as the message; it is
    // accepted below if its last byte is 0xF7.
    if (lengthbytes == 0) {
        declared = uint32_t(std::clamp<int64_t>(limit, 0, maxoffset));
    }
    if (declared > 0 && int64_t(lengthbytes) + declared <= view && byteat(start + lengthbytes + declared - 1) == 0xF7) {
        datastart = start + lengthbytes;
        lengthprefix = 0;
        return int32_t(declared);
    }
    // No usable length field: the data start right after the status and run to the first 0xF7.
    int64_t end = findbyte(start, view, 0xF7);
    datastart = start;
    // Tells knownsysex() how many bytes at the front of the data may be a wrong length field.
    lengthprefix = lengthbytes;
    return end < 0 ? 0 : int32_t(end + 1);
}

template <bool direct>
bool MidiFile::sysexevent(int32_t trackend) {
    int64_t datastart = position;
    int32_t lengthprefix = 0;
    int32_t length = sysexlength(position, int64_t(trackend) - position, datastart, lengthprefix);
    if (length == 0) {
        fail(Texts::text("midi.nosysexend").c_str());
        return false;
    }
    // Steps over a valid length field; if the field was not usable, datastart equals the old
    // position and nothing changes.
    seek(datastart);
    // Only what does not fit into the window is reported by place (a message ending exactly at the end
    // of the file or window still fits).
    if (length > available(position)) {
        // The start must be saved before skip() moves the position past the message, because the
        // callbacks are given the place of the data.
        int32_t offset = position;
        if (!skip(length)) {
            trackdone = true;
            fail(Texts::text("midi.unexpectedend").c_str());
            return false;
        }
        if ((flags & rawsystem) != 0) {
            rawlargeevent(0xF0, stream(), offset, length);
        } else {
            largesysex(stream(), offset, length);
        }
        return true;
    }
    const uint8_t* data = takebytes<direct>(length);
    if (data == nullptr) {
        return false;
    }
    if ((flags & rawsysex) != 0) {
        if ((flags & rawsystem) != 0) {
            rawevent(0xF0, length, data);
        } else {
            sysex(length, data);
        }
    } else {
        knownsysex(length, data, lengthprefix);
    }
    return true;
}

void MidiFile::knownsysex(int32_t length, const uint8_t* data, int32_t lengthprefix) {
    // A message with a wrong length field was found by its 0xF7; it is still recognised by the bytes
    // after that field.
    for (int32_t skipped : {0, lengthprefix}) {
        if (skipped > 0 && skipped >= length) {
            break;
        }
        const uint8_t* bytes = data + skipped;
        int32_t count = length - skipped;
        if (sysexmatches(bytes, count, gmonmessage)) {
            gmon();
            return;
        }
        if (sysexmatches(bytes, count, gsresetmessage)) {
            gsreset();
            return;
        }
        if (sysexmatches(bytes, count, gsoffmessage)) {
            gsoff();
            return;
        }
        if (sysexmatches(bytes, count, xgonmessage)) {
            xgon();
            return;
        }
        // Without such a prefix the second pass would only repeat the first.
        if (lengthprefix == 0) {
            break;
        }
    }
    // An unrecognised message is passed on whole, including any bytes the second pass left out.
    sysex(length, data);
}

// Reads type and length, then chooses between raw, undecoded and decoded delivery. Known types
// whose length or values do not fit go to meta() unchanged, so a subclass still sees them. The
// successful paths leave position at dataend, whatever a callback has read in between.
template <bool direct>
bool MidiFile::metaevent(int32_t trackend) {
    // Gives callbacks a non-null pointer for events without data, and keeps the read of data[0] in
    // the key signature case valid when the length is 0.
    static const uint8_t empty[1] = {0};
    int32_t typeoffset = position;
    int type = takebyte<direct>();
    if (type < 0) {
        return false;
    }
    uint32_t declared = takevarlen<direct>();
    // Any number can be a legal length, so an error shows only in failed and not in the returned
    // value.
    if (failed) {
        return false;
    }
    int64_t datastart = position;
    if (datastart + declared > midilength()) {
        // The data would run past the end of the file.
        trackdone = true;
        fail(Texts::text("midi.unexpectedend").c_str());
        return false;
    }
    int32_t length = int32_t(declared);
    int64_t dataend = datastart + length;

    if ((flags & rawsystem) != 0) {
        // The raw form begins at the type byte and includes the length field: 51 03 07 A1 20 has 3
        // data bytes, 1 length byte and 1 type byte, so total is 5.
        int64_t total = int64_t(length) + varlenbytes + 1;
        const uint8_t* bytes = total <= available(typeoffset) ? window(typeoffset, int32_t(total)) : nullptr;
        if (bytes != nullptr) {
            rawevent(0xFF, int32_t(total), bytes);
        } else {
            rawlargeevent(0xFF, stream(), typeoffset, int32_t(total));
        }
        seek(dataend);
        return true;
    }
    // The end-of-track event is left out here so that it still reaches its case below, with the
    // check for bytes after it and the call of endoftrack().
    if ((flags & rawmeta) != 0 && type != 0x2F) {
        if (length <= available(datastart)) {
            const uint8_t* data = length == 0 ? empty : takebytes<direct>(length);
            if (data == nullptr) {
                return false;
            }
            meta(type, length, data);
        } else {
            largemeta(type, stream(), int32_t(datastart), length);
        }
        seek(dataend);
        return true;
    }
    // Data that do not fit into the window are not decoded, even for a known type; the callback
    // gets their place in the file instead.
    if (length > available(datastart)) {
        largemeta(type, stream(), int32_t(datastart), length);
        seek(dataend);
        return true;
    }
    const uint8_t* data = length == 0 ? empty : takebytes<direct>(length);
    if (data == nullptr) {
        return false;
    }
    switch (type) {
        case 0x00:
            if (length == 2) {
                sequencenumber(int(readbe16(data)));
            } else {
                meta(type, length, data);
            }
            break;
        case 0x01:
        case 0x02:
        case 0x03:
        case 0x04:
        case 0x05:
        case 0x06:
        case 0x07:
            text(type, length, textnames[type - 1], data);
            break;
        case 0x08:
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x0E:
        case 0x0F:
            // These types are delivered as text too but have no entry in textnames, so overrides
            // of text() must accept a null name.
            text(type, length, nullptr, data);
            break;
        case 0x20:
            if (length == 1) {
                channelprefix(data[0]);
            } else {
                meta(type, length, data);
            }
            break;
        case 0x21:
            if (length == 1) {
                port(data[0]);
            } else {
                meta(type, length, data);
            }
            break;
        case 0x2F:
            // Bytes between this event and the declared end of the track are worth a warning but
            // no failure.
            if (dataend < trackend) {
                warning(Texts::format("midi.garbage", {long(trackend - dataend), int(track)}).c_str());
            }
            endoftrack();
            break;
        case 0x51:
            // A tempo event shorter than its three bytes is passed on undecoded rather than guessed at.
            if (length >= 3) {
                // The bytes 07 A1 20 give 500000 microseconds per beat. The member is set before
                // the callback, and the time of later events is computed with it.
                msperbeat = readbe24(data);
                tempo(msperbeat);
            } else {
                meta(type, length, data);
            }
            break;
        case 0x54:
            if (length == 5) {
                // The first byte holds two values: 0x61 gives rate code 3 from the top 3 bits and
                // hour 1 from the lower 5.
                smpteoffset(data[0] >> 5, data[0] & 0x1F, data[1], data[2], data[3], data[4]);
            } else {
                meta(type, length, data);
            }
            break;
        case 0x58:
            // The file stores the denominator as a power of two: 06 03 means 6/8, since 1 << 3 is
            // 8. The limit keeps the shift within a positive int.
            if (length == 4 && data[1] <= maxdenominatorexponent) {
                timesignature(data[0], 1 << data[1], data[2], data[3]);
            } else {
                meta(type, length, data);
            }
            break;
        case 0x59: {
            // The count is signed, with flats negative: 0xFD becomes -3. The second byte is read
            // only if the length is 2, and the -1 used otherwise fails the test below.
            int sharpsflats = int8_t(data[0]);
            int minor = length == 2 ? int8_t(data[1]) : -1;
            if (length == 2 && sharpsflats >= -7 && sharpsflats <= 7 && (minor == 0 || minor == 1)) {
                keysignature(sharpsflats, minor);
            } else {
                meta(type, length, data);
            }
            break;
        }
        default:
            meta(type, length, data);
            break;
    }
    seek(dataend);
    return true;
}

// The template bodies stand in this source file, so both variants are instantiated here for
// callers in other source files to link against.
template void MidiFile::controlevent<false>(int, int, int, int, int32_t);
template void MidiFile::controlevent<true>(int, int, int, int, int32_t);
template bool MidiFile::systemevent<false>(int);
template bool MidiFile::systemevent<true>(int);
template bool MidiFile::sysexevent<false>(int32_t);
template bool MidiFile::sysexevent<true>(int32_t);
template bool MidiFile::metaevent<false>(int32_t);
template bool MidiFile::metaevent<true>(int32_t);

// Runs through the events of one track: delta time first, then the event. Returning true with
// trackdone set means the track was given up early but the file can go on; false ends the whole
// reading.
template <bool direct>
bool MidiFile::readevents(int32_t trackend) {
    while (!trackdone && position < trackend) {
        if (!progressspan_.holds(position, percent) && midilength() > 0) {
            // The product needs 64 bits: position 30000000 times 100 is already more than an
            // int32_t holds. Comparing with percent keeps the same value from being reported
            // twice.
            int32_t now = int32_t(int64_t(position) * 100 / midilength());
            if (now != percent) {
                percent = now;
                progress(now);
            }
            // The positions that give the same value need no division until the reading leaves them.
            progressspan_.set(now, 0, midilength());
        }
        uint32_t delta = takevarlen<direct>();
        if (failed) {
            return false;
        }
        // Such a delta is not added to time and its event is not decoded. The result is still
        // true, so readtrack() goes on to the end of the chunk.
        if (delta >= largepauseunits) {
            largepause(delta);
            trackdone = true;
            return true;
        }
        // The callback runs before time and mstime are advanced, so it still sees those of the
        // previous event. It may also set failed, hence the test after it.
        deltatime(delta);
        if (failed) {
            return false;
        }
        // Saturates rather than wraps, so times never run backwards within a track.
        const uint32_t sum = time + delta;
        // An unsigned sum that wrapped is smaller than either part: 0xFFFFFFF0 + 0x20 gives 0x10,
        // which is below 0x20, so the maximum is stored.
        time = sum < delta ? std::numeric_limits<uint32_t>::max() : sum;
        // Must come before the decoding: if this event changes the tempo, its own delta still
        // belongs to the old one.
        advancemstime(delta);
        int32_t used = direct ? decodeevent<true>(trackend) : readevent(trackend);
        if (used <= 0) {
            trackdone = false;
            return false;
        }
        // The decoding returns 0 once failed is set; a readevent() of a subclass may not.
        if (!direct && failed) {
            return false;
        }
    }
    return true;
}

// The walk of the channel scan over [pos, end), reading its bytes through at (see scanchannel()).
template <class ByteAt>
int MidiFile::scanwith(int64_t pos, int64_t end, ByteAt& at) {
    // Returns the one channel used, -1 if no channel message was met, or -2 as soon as a second
    // channel turns up. Unreadable or malformed data are no error here: the walk stops and gives
    // what it found so far. No callbacks are made, as the same bytes are decoded properly
    // afterwards.
    int status = -1;
    int channel = -1;
    while (pos < end) {
        // Delta time.
        int byte = 0x80;
        for (int32_t i = 0; i < maxvarlenbytes && (byte & 0x80) != 0; ++i) {
            if (pos >= end || (byte = at(pos)) < 0) {
                return channel;
            }
            ++pos;
        }
        if (pos >= end || (byte = at(pos)) < 0) {
            break;
        }
        int current;
        // A data byte in place of a status means running status. It is not consumed here, because
        // it is the first data byte and is counted in the step below.
        if (byte < 0x80) {
            if (status < 0) {
                break;
            }
            current = status;
        } else {
            current = byte;
            ++pos;
        }
        if (current < 0xF0) {
            // Only channel messages are remembered for running status; system and meta events
            // leave the last one in force.
            status = current;
            int found = current & 0x0F;
            if (channel >= 0 && found != channel) {
                return -2;
            }
            channel = found;
            // Program change (0xC0) and channel pressure (0xD0) have one data byte, the other
            // channel messages two. For 90 3C 40 the step is 2, which leads to the next delta
            // time.
            pos += (current & 0xF0) == 0xC0 || (current & 0xF0) == 0xD0 ? 1 : 2;
            continue;
        }
        switch (current) {
            case 0xF0: {
                int64_t datastart = pos;
                int32_t lengthprefix = 0;
                int32_t length = sysexlength(pos, end - pos, datastart, lengthprefix);
                at.moved();  // the window may have moved
                if (length == 0) {
                    return channel;
                }
                pos = datastart + length;
                break;
            }
            case 0xF2:
                pos += 2;
                break;
            case 0xF3:
                pos += 1;
                break;
            case 0xF6:
            case 0xF8:
            case 0xFA:
            case 0xFB:
            case 0xFC:
            case 0xFE:
                break;
            case 0xFF: {
                ++pos;  // type
                uint32_t length = 0;
                byte = 0x80;
                for (int32_t i = 0; i < maxvarlenbytes && (byte & 0x80) != 0; ++i) {
                    if (pos >= end || (byte = at(pos)) < 0) {
                        return channel;
                    }
                    length = (length << 7) | uint32_t(byte & 0x7F);
                    ++pos;
                }
                // The sum is 64 bits wide, so even a huge length cannot wrap; a position past end
                // simply finishes the loop.
                pos += length;
                break;
            }
            default:
                return channel;  // 0xF1, 0xF4, 0xF5, 0xF7, 0xF9, 0xFD
        }
    }
    return channel;
}

namespace {

// The scan's bytes when the window holds all of them: one pointer, no window() call.
struct HeldBytes {
    const uint8_t* data;
    // File offset of data[0]. No bounds are checked on access, so the walk must stay inside the
    // range that was tested in scanchannel().
    int64_t from;
    int operator()(int64_t offset) const { return data[offset - from]; }
    void moved() {}
};

}  // namespace

// Bytes inside the current window are read through one pointer; any other byte goes through
// byteat(), which moves the window exactly as before, and the pointer follows it.
struct MidiFile::WindowBytes {
    MidiFile& file;
    // Points to the byte at spanfrom and covers the offsets up to but not including spanto. The
    // range is empty at first, so the first access goes through byteat().
    const uint8_t* span = nullptr;
    int64_t spanfrom = 0;
    int64_t spanto = 0;
    int operator()(int64_t offset) {
        if (offset >= spanfrom && offset < spanto) {
            return span[offset - spanfrom];
        }
        const int byte = file.byteat(offset);
        if (byte >= 0) {
            int32_t left = 0;
            // Must follow byteat(), which brings the wanted byte into the window; only then does
            // the span describe the right place.
            span = file.readspan(offset, left);
            spanfrom = offset;
            spanto = offset + left;
        }
        return byte;
    }
    // Empties the range so that a pointer into the old window is not used again; the next access
    // fetches a new one.
    void moved() { spanfrom = spanto = 0; }
};

// Picks the cheaper way of reading for the same walk. The walk keeps its own offset and does not
// assign position, so the events are afterwards read from the start of the track.
int MidiFile::scanchannel(int32_t count) {
    const int64_t pos = position;
    const int64_t end = pos + count;
    // Every byte the walk looks at lies in [pos, end); when the window holds them all, no byte
    // access can move it (a sysex length is found through window() calls inside it).
    int32_t left = 0;
    const uint8_t* held = readspan(pos, left);
    if (held != nullptr && left >= count) {
        HeldBytes bytes{held, pos};
        return scanwith(pos, end, bytes);
    }
    WindowBytes bytes{*this};
    return scanwith(pos, end, bytes);
}

const uint8_t* MidiFile::readbytes(int32_t count) {
    return takebytes<false>(count);
}

int MidiFile::readbyte() {
    return takebyte<false>();
}

// Gives 0 if the bytes cannot be had. As 0 is also a legal value, callers test failed afterwards;
// the same holds for readtriple() and readlong().
uint32_t MidiFile::readword() {
    const uint8_t* bytes = readbytes(2);
    return bytes != nullptr ? readbe16(bytes) : 0;
}

uint32_t MidiFile::readtriple() {
    const uint8_t* bytes = readbytes(3);
    return bytes != nullptr ? readbe24(bytes) : 0;
}

uint32_t MidiFile::readlong() {
    const uint8_t* bytes = readbytes(4);
    return bytes != nullptr ? readbe32(bytes) : 0;
}

uint32_t MidiFile::readvarlen() {
    return takevarlen<false>();
}

// Moves only if the whole step stays inside the file; landing exactly on its end is allowed. On
// false the position is unchanged.
bool MidiFile::skip(int32_t count) {
    if (count < 0 || int64_t(position) + count > midilength()) {
        return false;
    }
    position += count;
    return true;
}

// Ignores negative offsets and caps large ones. The file length is not checked here, so a target
// past the end shows only at the next read.
void MidiFile::seek(int64_t offset) {
    if (offset < 0) {
        return;
    }
    position = int32_t(std::min(offset, maxoffset));
}

void MidiFile::advancemstimeslow(uint32_t units) {
    // A division of 0 units per beat makes unitsms 0; leaving here avoids dividing by it, and
    // mstime then stands still.
    if (units == 0 || unitsms == 0) {
        return;
    }
    clock.split(msperbeat, unitsms);
    const uint32_t whole = clock.whole();
    const uint32_t rest = clock.rest();
    // A pause this long stops the event loop through trackdone. The limit on units also bounds the
    // products computed below.
    if (uint64_t(whole) * (units / 1000) >= largepausems || units > 0xFFFFFF) {
        largepause(units);
        trackdone = true;
        mstime = units * whole;
        msremainder = 0;
        return;
    }
    // Same result as adding in steps that keep the remainder within 32 bits.
    uint64_t remainder = uint64_t(msremainder) + uint64_t(rest) * units;
    if (remainder <= std::numeric_limits<uint32_t>::max()) {
        // Otherwise 32 bits are enough in the common case, and several times cheaper than 64.
        const uint32_t small = uint32_t(remainder);
        mstime += units * whole + small / unitsms;
        msremainder = small % unitsms;
        return;
    }
    mstime += units * whole + uint32_t(remainder / unitsms);
    msremainder = uint32_t(remainder % unitsms);
}

// The default callbacks with empty bodies ignore their event, so a subclass overrides only those
// it needs.
void MidiFile::header(int format, int ntracks, int unitsperbeat) {}
void MidiFile::starttrack(int track, int32_t length, int channel) {}
void MidiFile::endtrack(int track) {}
void MidiFile::deltatime(uint32_t units) {}
void MidiFile::rawlargeevent(int status, std::FILE* stream, int32_t offset, int32_t length) {}
void MidiFile::rawevent(int status, int32_t length, const uint8_t* data) {}
void MidiFile::largemeta(int type, std::FILE* stream, int32_t offset, int32_t length) {}
void MidiFile::meta(int type, int32_t length, const uint8_t* data) {}
void MidiFile::text(int type, int32_t length, const char* name, const uint8_t* data) {}
void MidiFile::endoftrack() {}
void MidiFile::channelprefix(int channel) {}
void MidiFile::port(int port) {}
void MidiFile::sequencenumber(int number) {}
void MidiFile::smpteoffset(int rate, int hours, int minutes, int seconds, int frames, int subframes) {}
void MidiFile::timesignature(int numerator, int denominator, int clocks, int notated32nds) {}
void MidiFile::tempo(uint32_t msperbeat) {}
void MidiFile::keysignature(int sharpsflats, int minor) {}
void MidiFile::program(int channel, int program) {}
void MidiFile::control(int channel, int controller, int value) {}
// This and the following controller callbacks fall back to control() with their own number. An
// override replaces that step, so control() no longer hears of that controller unless the override
// calls it.
void MidiFile::bankselect(int channel, int value) {
    control(channel, midicontroller::bankmsb, value);
}
void MidiFile::modulation(int channel, int value) {
    control(channel, midicontroller::modulation, value);
}
void MidiFile::breath(int channel, int value) {
    control(channel, midicontroller::breath, value);
}
void MidiFile::foot(int channel, int value) {
    control(channel, midicontroller::foot, value);
}
void MidiFile::portamentotime(int channel, int value) {
    control(channel, midicontroller::portamentotime, value);
}
void MidiFile::dataentry(int channel, int value) {
    control(channel, midicontroller::dataentry, value);
}
void MidiFile::volume(int channel, int value) {
    control(channel, midicontroller::volume, value);
}
void MidiFile::pan(int channel, int value) {
    control(channel, midicontroller::pan, value);
}
void MidiFile::expression(int channel, int value) {
    control(channel, midicontroller::expression, value);
}
void MidiFile::bankselectlsb(int channel, int value) {
    control(channel, midicontroller::banklsb, value);
}
void MidiFile::sustain(int channel, int value) {
    control(channel, midicontroller::sustain, value);
}
void MidiFile::reverb(int channel, int value) {
    control(channel, midicontroller::reverb, value);
}
void MidiFile::chorus(int channel, int value) {
    control(channel, midicontroller::chorus, value);
}
void MidiFile::dataincrement(int channel, int value) {
    control(channel, midicontroller::dataincrement, value);
}
void MidiFile::datadecrement(int channel, int value) {
    control(channel, midicontroller::datadecrement, value);
}
void MidiFile::rpnlsb(int channel, int value) {
    control(channel, midicontroller::rpnlsb, value);
}
void MidiFile::rpnmsb(int channel, int value) {
    control(channel, midicontroller::rpnmsb, value);
}

// Undoes the folding in controlevent(): a subclass without its own version gets the three separate
// controllers, with the two zero deltas that stood between them in the file. For 2 semitones these
// are 101 = 0, 100 = 0 and 6 = 2.
void MidiFile::pitchbendrange(int channel, int semitones) {
    rpnmsb(channel, 0);
    deltatime(0);
    rpnlsb(channel, 0);
    deltatime(0);
    dataentry(channel, semitones);
}

void MidiFile::noteon(int channel, int note, int velocity) {}
void MidiFile::noteoff(int channel, int note, int velocity) {}
void MidiFile::pitchbend(int channel, int value) {}
void MidiFile::polyaftertouch(int channel, int note, int value) {}
void MidiFile::channelpressure(int channel, int value) {}
void MidiFile::songposition(int value) {}
void MidiFile::songselect(int value) {}
void MidiFile::tunerequest() {}
void MidiFile::timingclock() {}
void MidiFile::start() {}
void MidiFile::continueplay() {}
void MidiFile::stop() {}
void MidiFile::activesensing() {}
void MidiFile::largesysex(std::FILE* stream, int32_t offset, int32_t length) {}
void MidiFile::sysex(int32_t length, const uint8_t* data) {}
void MidiFile::xgon() {}
void MidiFile::gmon() {}
void MidiFile::gsreset() {}
void MidiFile::gsoff() {}
void MidiFile::endoffile() {}

// Only warns; the callers set trackdone themselves, so an override changes the message but not the
// end of the track.
void MidiFile::largepause(uint32_t units) {
    warning(Texts::text("midi.longpause").c_str());
}

void MidiFile::progress(int percent) {}

// Looks at the next bytes without moving position, so the same bytes are read again by the next
// normal read.
const uint8_t* MidiFile::peek(int32_t count) {
    return window(position, count);
}
