/*
 * Turns calls for notes, controllers, meta events and system-exclusive messages into the bytes of
 * a MIDI file. Event methods hand small data arrays to putevent() or meta(), which write the
 * waiting delta time, the status where needed and the data through the base class's window. They
 * share pendingdelta, which collects time until an event uses it up, laststatus, which decides
 * whether a note message may omit its status byte, and writeposition. Events need an open track:
 * newtrack() writes a zero chunk length and endtrack() patches it. finish() patches the track
 * count, ends an open track and closes the file.
 */
#include "midi/MidiWriter.h"

#include "base/FileOps.h"

#include "base/ByteOrder.h"
#include "midi/Controllers.h"
#include "text/Texts.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Data copied from another stream moves in blocks of this size.
constexpr int32_t copyblock = 256;
// Offset of the track-count field in the header chunk.
constexpr int32_t trackcountoffset = 10;
// The header's track count is a 16-bit field.
constexpr int32_t maxtrackcount = 0xFFFF;

// Fixed system-exclusive messages, without the leading 0xF0.
constexpr uint8_t gmonmessage[] = {0x7E, 0x7F, 0x09, 0x01, 0xF7};
constexpr uint8_t gsresetmessage[] = {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
constexpr uint8_t gsoffmessage[] = {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x7F, 0x42, 0xF7};
constexpr uint8_t xgonmessage[] = {0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};

// Exponent of a time-signature denominator; anything that is not a known power of two is written as 4.
int log2denominator(int denominator) {
    // The field stores the exponent, so 8 gives 3 and 128 gives 7. A denominator of 4 has no case
    // of its own and shares the default with 0, negative values and values such as 6.
    switch (denominator) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 8:
            return 3;
        case 16:
            return 4;
        case 32:
            return 5;
        case 64:
            return 6;
        case 128:
            return 7;
        case 256:
            return 8;
        default:
            return 2;
    }
}

// A delta time takes at most 4 bytes, a status 1.
constexpr int32_t maxdeltabytes = 4;
// Events with at most this many data bytes are gathered into one write.
constexpr int32_t shortdatabytes = 8;

// Encodes value (at most maxvarlen) as a variable-length quantity; returns the bytes used.
int32_t encodevarlen(uint32_t value, uint8_t* bytes) {
    // Most delta times take one or two bytes: those are told apart before any loop.
    if (value < 0x80) {
        bytes[0] = uint8_t(value);
        return 1;
    }
    if (value < 0x4000) {
        // The high seven bits go first, and bit 7 marks that another byte follows: 200 becomes
        // 0x81 0x48.
        bytes[0] = uint8_t((value >> 7) | 0x80);
        bytes[1] = uint8_t(value & 0x7F);
        return 2;
    }
    // Leading zero groups are skipped, but once a byte is out (count > 0) zero groups inside the
    // number must be kept: 0x4000 becomes 0x81 0x80 0x00.
    int32_t count = 0;
    for (int shift = 21; shift > 0; shift -= 7) {
        if (count > 0 || (value >> shift) != 0) {
            bytes[count++] = uint8_t(((value >> shift) & 0x7F) | 0x80);
        }
    }
    // The last byte has bit 7 clear, which ends the quantity for a reader.
    bytes[count++] = uint8_t(value & 0x7F);
    return count;
}

// Bytes encodevarlen() uses for value.
int32_t varlensize(uint32_t value) {
    // The thresholds must agree with encodevarlen(), because putlongevent() reserves exactly this
    // many bytes before encoding in place.
    return value < 0x80 ? 1 : value < 0x4000 ? 2 : value < 0x200000 ? 3 : 4;
}

// Size of a stream, or -1; the position is kept.
int64_t streamsize(std::FILE* stream) {
    long saved = FileOps::tell(stream);
    if (saved < 0 || FileOps::seek(stream, 0, SEEK_END) != 0) {
        return -1;
    }
    long size = FileOps::tell(stream);
    // Callers read from the same stream, so the position goes back to where they left it.
    FileOps::seek(stream, saved, SEEK_SET);
    return size;
}

// Lets the copying methods check their source before they write the first byte of an event.
bool streamholds(std::FILE* stream, int32_t offset, int32_t length) {
    if (stream == nullptr || offset < 0 || length < 0) {
        return false;
    }
    // The sum is formed in 64 bits so that a large offset plus length cannot overflow. A failed
    // measurement gives -1, which is below any sum here, so the answer is then false.
    return int64_t(offset) + length <= streamsize(stream);
}

}  // namespace

MidiWriter::MidiWriter(const char* path) : BufferedFile(path, nullptr, writemode) {}

MidiWriter::MidiWriter(const char* name, std::vector<uint8_t>& memory) : BufferedFile(nullptr, nullptr, writemode) {
    // The base starts without a path and gets its target here. The vector has to outlive the
    // writer, since the destructor may be what calls finish().
    openmemory(name, memory);
}

MidiWriter::~MidiWriter() {
    // Does nothing more when finish() or discard() ran before, because both set finished.
    finish();
}

// Can be called repeatedly: the first call does the work and later ones return the stored result.
bool MidiWriter::finish() {
    if (finished) {
        return finishok;
    }
    finished = true;
    // Without a header the field at offset 10 would belong to other data, and with no track begun
    // the count given to writeheader() stays. The patch can come before endtrack() because that
    // method moves writeposition back to the end itself.
    if (trackcount > 0 && headerwritten) {
        if (trackcount > maxtrackcount) {
            warning(Texts::text("midi.toomanytracks").c_str());
        }
        setposition(trackcountoffset);
        putword(uint32_t(trackcount));
    }
    if (trackstart >= 0) {
        endtrack();
    }
    // Closing comes last, since both patches above still write to the file.
    finishok = close();
    return finishok;
}

void MidiWriter::discard() {
    // Setting finished first makes a later finish(), including the destructor's, return false
    // without writing. It also keeps putdelta() from reporting an error for events that arrive
    // afterwards.
    finished = true;
    finishok = false;
    trackstart = -1;
    BufferedFile::discard();
}

bool MidiWriter::writeheader(int format, int ntracks, int unitsperbeat) {
    setposition(0);
    putbytes(4, "MThd");
    // The chunk length covers the three 16-bit words that follow. The track count is the second of
    // them: 4 tag bytes, 4 length bytes and 2 format bytes put it at offset 10.
    putlong(6);
    putword(uint32_t(format));
    putword(uint32_t(ntracks));
    putword(uint32_t(unitsperbeat));
    unitsperbeat_ = unitsperbeat;
    // Allows finish() to replace ntracks with the number of tracks actually begun.
    headerwritten = true;
    return writeok();
}

bool MidiWriter::newtrack() {
    if (trackstart >= 0) {
        endtrack();
    }
    eotwritten = false;
    // Time added while no track was open is dropped here; an open track's remaining time has
    // already gone into its end-of-track event.
    pendingdelta = 0;
    abstime = 0;
    // No real status equals -1, so the first event of a track carries its status byte and running
    // status cannot reach across chunks.
    laststatus = -1;
    trackstart = writeposition = midilength();
    putbytes(4, "MTrk");
    // Placeholder for the chunk length, which endtrack() fills in.
    putlong(0);
    ++trackcount;
    return writeok();
}

bool MidiWriter::endtrack() {
    if (trackstart < 0) {
        return writeok();  // nothing open: no stray end-of-track event between chunks
    }
    // The caller may have moved writeposition with setposition(), and the closing event has to go
    // at the end.
    writeposition = midilength();
    if (!eotwritten) {
        // Time still pending becomes the delta of the end-of-track event, so silence at the end of
        // a track is kept.
        putdelta();
        putstatus(0xFF);
        putbyte(0x2F);
        putbyte(0x00);
        eotwritten = true;
    }
    // The 4 tag bytes and 4 length bytes do not count. A track at offset 14 holding only 00 FF 2F
    // 00 ends at 26, so 26 - 14 - 8 = 4 is written at offset 18.
    int32_t chunk = midilength() - trackstart - 8;
    setposition(trackstart + 4);
    putlong(uint32_t(chunk));
    // From here on putdelta() refuses events until newtrack(). That matters because writeposition
    // now stands just behind the length field, on the first event of the closed track.
    trackstart = -1;
    return writeok();
}

// A derived class can override this to react to the length; the default ignores units and only
// warns.
void MidiWriter::largepause(uint32_t units) {
    warning(Texts::text("midi.writinglongpause").c_str());
}

bool MidiWriter::putdelta() {
    if (trackstart < 0) {
        // Written here it would land on the data of the track just closed.
        if (!writefailed && !finished) {
            // Setting writefailed makes the misuse count as a failed write and limits the report
            // to one.
            writefailed = true;
            error(Texts::text("midi.outsidetrack").c_str());
        }
        return false;
    }
    bool ok = putvarlen(pendingdelta);
    // The time is used up even if the write failed, so it is not added to the next event.
    pendingdelta = 0;
    return ok;
}

bool MidiWriter::putevent(int status, int32_t count, const uint8_t* data) {
    // The common case: a short delta and a short event appended to the window, in one piece.
    const uint32_t delta = pendingdelta & maxvarlen;
    if (delta < 0x80 && count <= shortdatabytes && trackstart >= 0 && writeok()) {
        const int32_t value = status & 0xFF;
        // Only statuses 0x80 to 0x9F may be left out. A repeated note-on then takes 1 + 0 + 2 = 3
        // bytes instead of 4, while a repeated controller message still carries its status.
        const bool withstatus = value != laststatus || value > 0x9F;
        const int32_t used = 1 + (withstatus ? 1 : 0) + count;
        // No member changes until the window has granted the room, so on null putlongevent()
        // starts from the same delta time and status.
        if (uint8_t* at = appendwindow(writeposition, used)) {
            pendingdelta = 0;
            laststatus = value;
            writeposition += used;
            *at++ = uint8_t(delta);
            if (withstatus) {
                *at++ = uint8_t(value);
            }
            for (int32_t i = 0; i < count; ++i) {
                at[i] = data[i];
            }
            return true;  // nothing failed: writeok() still holds
        }
    }
    return putlongevent(status, count, data);
}

bool MidiWriter::putlongevent(int status, int32_t count, const uint8_t* data) {
    // While all is well the delta time, status and data go to the window in one piece, encoded in
    // place; otherwise they go one by one, so a failure stops the event where it always did.
    if (trackstart >= 0 && writeok() && count <= shortdatabytes) {
        const uint32_t delta = pendingdelta & maxvarlen;
        const int32_t value = status & 0xFF;
        // Has to be worked out before laststatus is overwritten below, or the status would look
        // repeated each time.
        const bool withstatus = needsstatus(value);
        pendingdelta = 0;
        laststatus = value;
        const int32_t used = varlensize(delta) + (withstatus ? 1 : 0) + count;
        // As putbytes() of the whole event: nothing is written beyond the end of the file.
        uint8_t* at = used <= available(writeposition) ? window(writeposition, used) : nullptr;
        if (at == nullptr) {
            return false;
        }
        writeposition += used;
        // encodevarlen() returns the count that varlensize() predicted, so the status and data
        // exactly fill the reserved bytes.
        at += encodevarlen(delta, at);
        if (withstatus) {
            *at++ = uint8_t(value);
        }
        for (int32_t i = 0; i < count; ++i) {
            at[i] = data[i];
        }
        return writeok();
    }
    // Reached with more than shortdatabytes of data, with no open track or after a failure.
    // putdelta() comes first because it rejects an event outside a track before any byte is
    // written.
    if (!putdelta()) {
        return false;
    }
    putstatus(status);
    putbytes(count, data);
    return writeok();
}

bool MidiWriter::channelmessage(int status, int data1, int data2, int count) {
    const uint8_t data[2] = {uint8_t(data1), uint8_t(data2)};
    // Messages with one data byte still fill both array places; count decides how many are
    // written. The array may be local because putevent() copies the bytes before returning.
    return putevent(status, count > 1 ? 2 : 1, data);
}

bool MidiWriter::noteon(int channel, int note, int velocity) {
    return channelmessage(0x90 + (channel & 0x0F), note, velocity, 2);
}

bool MidiWriter::noteoff(int channel, int note, int velocity) {
    int status = 0x80 + (channel & 0x0F);
    // A note-on with velocity 0 can share the running status of a preceding note-on.
    if (velocity == 0 && laststatus >= 0x90 && laststatus <= 0x9F) {
        status = 0x90 + (channel & 0x0F);
    }
    return channelmessage(status, note, velocity, 2);
}

bool MidiWriter::polyaftertouch(int channel, int note, int value) {
    return channelmessage(0xA0 + (channel & 0x0F), note, value, 2);
}

bool MidiWriter::control(int channel, int controller, int value) {
    return channelmessage(0xB0 + (channel & 0x0F), controller, value, 2);
}

bool MidiWriter::program(int channel, int program) {
    return channelmessage(0xC0 + (channel & 0x0F), program, 0, 1);
}

bool MidiWriter::channelpressure(int channel, int value) {
    return channelmessage(0xD0 + (channel & 0x0F), value, 0, 1);
}

bool MidiWriter::pitchbend(int channel, int value) {
    // The 14-bit value goes out low seven bits first: 8192, the centre, becomes 0x00 0x40. Bits
    // above the fourteenth are dropped.
    return channelmessage(0xE0 + (channel & 0x0F), value & 0x7F, (value >> 7) & 0x7F, 2);
}

bool MidiWriter::bankselect(int channel, int value) {
    // The value goes out as one data byte and is not split. A bank number in two parts also needs
    // bankselectlsb(), and both belong before the program change they apply to.
    return control(channel, midicontroller::bankmsb, value);
}
bool MidiWriter::modulation(int channel, int value) {
    return control(channel, midicontroller::modulation, value);
}
bool MidiWriter::breath(int channel, int value) {
    return control(channel, midicontroller::breath, value);
}
bool MidiWriter::foot(int channel, int value) {
    return control(channel, midicontroller::foot, value);
}
bool MidiWriter::portamentotime(int channel, int value) {
    return control(channel, midicontroller::portamentotime, value);
}
bool MidiWriter::dataentry(int channel, int value) {
    return control(channel, midicontroller::dataentry, value);
}
bool MidiWriter::volume(int channel, int value) {
    return control(channel, midicontroller::volume, value);
}
bool MidiWriter::pan(int channel, int value) {
    return control(channel, midicontroller::pan, value);
}
bool MidiWriter::expression(int channel, int value) {
    return control(channel, midicontroller::expression, value);
}
bool MidiWriter::bankselectlsb(int channel, int value) {
    return control(channel, midicontroller::banklsb, value);
}
bool MidiWriter::sustain(int channel, int value) {
    return control(channel, midicontroller::sustain, value);
}
bool MidiWriter::reverb(int channel, int value) {
    return control(channel, midicontroller::reverb, value);
}
bool MidiWriter::chorus(int channel, int value) {
    return control(channel, midicontroller::chorus, value);
}
bool MidiWriter::dataincrement(int channel, int value) {
    return control(channel, midicontroller::dataincrement, value);
}
bool MidiWriter::datadecrement(int channel, int value) {
    return control(channel, midicontroller::datadecrement, value);
}

bool MidiWriter::songposition(int value) {
    // Split like a pitch bend, low seven bits first: 300 becomes 0x2C 0x02.
    return channelmessage(0xF2, value & 0x7F, (value >> 7) & 0x7F, 2);
}

bool MidiWriter::songselect(int value) {
    return channelmessage(0xF3, value, 0, 1);
}

bool MidiWriter::systemmessage(int status) {
    // The null pointer is never read, because a count of 0 skips the copy loops and putbytes()
    // accepts null for zero bytes.
    return putevent(status, 0, nullptr);
}

bool MidiWriter::tunerequest() {
    return systemmessage(0xF6);
}
bool MidiWriter::timingclock() {
    return systemmessage(0xF8);
}
bool MidiWriter::start() {
    return systemmessage(0xFA);
}
bool MidiWriter::continueplay() {
    return systemmessage(0xFB);
}
bool MidiWriter::stop() {
    return systemmessage(0xFC);
}
bool MidiWriter::activesensing() {
    return systemmessage(0xFE);
}

bool MidiWriter::meta(int type, int32_t length, const void* data) {
    // Bad arguments are turned away before putdelta(), so the pending time stays for the next
    // event.
    if (length < 0 || (length > 0 && data == nullptr)) {
        return false;
    }
    // The type is masked as putbyte() will store it, so 0x12F is caught as well. The pending time
    // is left untouched and ends up in the real end-of-track event or an earlier one.
    if ((type & 0xFF) == 0x2F) {
        return writeok();  // endtrack() writes the one end-of-track event
    }
    if (!putdelta()) {
        return false;
    }
    // This leaves laststatus at 0xFF, so the next note message writes its status in full, as
    // running status must not continue across a meta event.
    putstatus(0xFF);
    putbyte(type);
    putvarlen(uint32_t(length));
    putbytes(length, data);
    return writeok();
}

bool MidiWriter::text(int type, int32_t length, const void* data) {
    return meta(type, length, data);
}

bool MidiWriter::sequencenumber(int number) {
    uint8_t data[2];
    putbe16(data, uint32_t(number));
    return meta(0x00, 2, data);
}

bool MidiWriter::channelprefix(int channel) {
    uint8_t data[1] = {uint8_t(channel)};
    return meta(0x20, 1, data);
}

bool MidiWriter::port(int port) {
    uint8_t data[1] = {uint8_t(port)};
    return meta(0x21, 1, data);
}

bool MidiWriter::tempo(uint32_t msperbeat) {
    uint8_t data[3];
    // Stored as three big-endian bytes: 500000 microseconds per quarter note, or 120 beats a
    // minute, becomes 07 A1 20.
    putbe24(data, msperbeat);
    return meta(0x51, 3, data);
}

bool MidiWriter::smpteoffset(int rate, int hours, int minutes, int seconds, int frames, int subframes) {
    // The rate code sits above the five hour bits: rate 3 with hour 1 gives 0x61. Only the hours
    // are masked; the other fields keep their low 8 bits.
    uint8_t data[5] = {uint8_t((rate << 5) + (hours & 0x1F)), uint8_t(minutes), uint8_t(seconds), uint8_t(frames),
                       uint8_t(subframes)};
    return meta(0x54, 5, data);
}

bool MidiWriter::timesignature(int numerator, int denominator, int clocks, int notated32nds) {
    // For 6/8 with 24 clocks and 8 notated 32nds the data is 06 03 18 08.
    uint8_t data[4] = {uint8_t(numerator), uint8_t(log2denominator(denominator)), uint8_t(clocks),
                       uint8_t(notated32nds)};
    return meta(0x58, 4, data);
}

bool MidiWriter::keysignature(int sharpsflats, int minor) {
    // A negative count, meaning flats, is stored in two's complement: -3 becomes 0xFD.
    uint8_t data[2] = {uint8_t(sharpsflats), uint8_t(minor)};
    return meta(0x59, 2, data);
}

bool MidiWriter::sysex(int32_t length, const void* data) {
    if (length < 0 || (length > 0 && data == nullptr)) {
        return false;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    int32_t count = length;
    // The status is written separately below, so a leading 0xF0 left in place would appear twice.
    if (count > 0 && bytes[0] == 0xF0) {
        ++bytes;
        --count;
    }
    const uint8_t* end = std::find(bytes, bytes + count, uint8_t(0xF7));
    // The cut keeps the 0xF7 itself: for 43 12 F7 00 the count drops from 4 to 3.
    if (end != bytes + count) {
        count = int32_t(end - bytes) + 1;
    }
    // The test for count 0 comes first so that no byte before the data is read. An empty message
    // then becomes F0 01 F7.
    bool append = count == 0 || bytes[count - 1] != 0xF7;
    if (!putdelta()) {
        return false;
    }
    putstatus(0xF0);
    // The announced length includes the 0xF7 appended below; otherwise a reader would take that
    // byte for the start of the next delta time.
    putvarlen(uint32_t(count) + (append ? 1 : 0));
    putbytes(count, bytes);
    if (append) {
        putbyte(0xF7);
    }
    return writeok();
}

bool MidiWriter::fixedsysex(const uint8_t* message, int32_t length) {
    // The fixed tables each end in their only 0xF7, so sysex() neither shortens them nor appends
    // anything.
    return sysex(length, message);
}

bool MidiWriter::gmon() {
    return fixedsysex(gmonmessage, int32_t(sizeof gmonmessage));
}
bool MidiWriter::gsreset() {
    return fixedsysex(gsresetmessage, int32_t(sizeof gsresetmessage));
}
bool MidiWriter::gsoff() {
    return fixedsysex(gsoffmessage, int32_t(sizeof gsoffmessage));
}
bool MidiWriter::xgon() {
    return fixedsysex(xgonmessage, int32_t(sizeof xgonmessage));
}

bool MidiWriter::rawlongevent(int status, int32_t length, const void* data) {
    if (length < 0 || (length > 0 && data == nullptr)) {
        return false;
    }
    // Masking first lets the comparisons below see the same byte that would be written.
    status &= 0xFF;
    if (status == 0xF0) {
        return sysex(length, data);
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // For status 0xFF the data starts with the meta type and its length byte, which is why the
    // end-of-track event shows up as 2F 00. Dropping it leaves the pending time for the next
    // event.
    if (status == 0xFF && length == 2 && bytes[0] == 0x2F && bytes[1] == 0x00) {
        return writeok();  // endtrack() writes the one end-of-track event
    }
    return putevent(status, length, bytes);
}

bool MidiWriter::timedmessages(const TrackMessage* messages, size_t count) {
    size_t i = 0;
    while (i < count) {
        // A run appended at the end of the write-back window, as putevent() and putlongevent() append
        // an event there; the run stops before the first message that needs more (a long delta, a
        // status that is no channel status, no room), which then goes the long way.
        if (trackstart >= 0 && writeok() && appendlimit() >= 0 && buffersize_ >= shortdatabytes &&
            writeposition == int64_t(windowoffset) + windowlength) {
            // Each message takes at most 5 bytes; while that much room is left, the bytes are stored
            // without a test for each (those beyond the message are overwritten by the next one or lie
            // beyond the window, so nothing reads them).
            constexpr int32_t longest = 5;
            // The loop starts a message only while end + 5 is within appendlimit(). Five bytes are
            // the worst case: two of delta time, one status and two of data.
            const int64_t room = appendlimit() - longest;
            uint8_t* const base = buffer;
            int64_t end = writeposition;
            int32_t filled = windowlength;
            // The members are copied to locals for the run and must be stored back before anything
            // else uses them.
            uint32_t now = abstime;
            uint32_t waiting = pendingdelta;
            int32_t status = laststatus;
            for (; i < count && end <= room; ++i) {
                const TrackMessage& m = messages[i];
                // The sum is 64 bits wide so that waiting time plus a large step cannot wrap to a
                // small delta. A message earlier than the previous one gives a huge unsigned
                // difference and leaves the run, so times should not decrease.
                const uint64_t delta = uint64_t(waiting) + (m.time - now);
                const int32_t value = m.status;
                // Leaving before any store keeps the message whole for the slow path, with now and
                // waiting still describing the state before it.
                if (delta >= 0x4000 || value < 0x80 || value >= 0xF0) {
                    break;
                }
                const int32_t withstatus = value != status || value > 0x9F ? 1 : 0;
                // The mask leaves 0xC0 for both 0xC0 to 0xCF and 0xD0 to 0xDF, so one test finds
                // both kinds; 0xE5, for example, gives 0xE0 and two data bytes.
                const int32_t length = (value & 0xE0) == 0xC0 ? 1 : 2;  // program change, channel pressure
                const int32_t deltabytes = delta < 0x80 ? 1 : 2;
                uint8_t* at = base + filled;
                // A delta of 200 stores 0x81 0x48 and moves on by two. A delta of 5 stores 05 05
                // and moves on by one, so the second byte is overwritten by what follows.
                at[0] = deltabytes == 1 ? uint8_t(delta) : uint8_t((delta >> 7) | 0x80);
                at[1] = uint8_t(delta & 0x7F);
                at += deltabytes;
                // Stored in either case; with running status withstatus is 0 and the first data
                // byte replaces it.
                at[0] = uint8_t(value);
                at += withstatus;
                at[0] = m.data[0];
                at[1] = m.data[1];
                const int32_t used = deltabytes + withstatus + length;
                filled += used;
                end += used;
                now = m.time;
                // Time pending from before the call belongs to the first message of the run only.
                waiting = 0;
                status = value;
            }
            windowlength = filled;
            // This is the inherited member, as the loop's own length is out of scope. It only
            // grows, and midilength() and later appends rely on the state stored back here.
            length = std::max<int32_t>(length, int32_t(end));
            writeposition = int32_t(end);
            abstime = now;
            pendingdelta = waiting;
            laststatus = status;
            // The whole array may be used up by the run, and the code below would then read past
            // its end.
            if (i == count) {
                break;
            }
        }
        const TrackMessage& m = messages[i];
        const int kind = m.status & 0xF0;
        // Must come before rawevent(), which writes the delta time collected here. This is also
        // where a long pause is reported. After this one message the loop tries for a fast run
        // again.
        addtime(m.time - abstime);
        rawevent(m.status, kind == 0xC0 || kind == 0xD0 ? 1 : 2, m.data);
        ++i;
    }
    return writeok();
}

bool MidiWriter::rawfileevent(int status, std::FILE* source, int32_t offset, int32_t length) {
    status &= 0xFF;
    if (status == 0xF0) {
        return largesysex(source, offset, length);
    }
    // Checked before putdelta(), so a missing source leaves both the file and the pending time
    // unchanged.
    if (!streamholds(source, offset, length)) {
        error(Texts::text("midi.eventmissing").c_str());
        return false;
    }
    if (!putdelta()) {
        return false;
    }
    putstatus(status);
    // No length is written for the data, so the source bytes must already contain whatever the
    // status calls for, such as the type and length of a meta event.
    copyfromstream(source, offset, length);
    return writeok();
}

bool MidiWriter::filemeta(int type, std::FILE* source, int32_t offset, int32_t length) {
    if (!streamholds(source, offset, length)) {
        error(Texts::text("midi.metamissing").c_str());
        return false;
    }
    // The source is checked first, so even a skipped end-of-track event reports an error when its
    // bytes are absent.
    if ((type & 0xFF) == 0x2F) {
        return writeok();
    }
    if (!putdelta()) {
        return false;
    }
    putstatus(0xFF);
    putbyte(type);
    putvarlen(uint32_t(length));
    copyfromstream(source, offset, length);
    return writeok();
}

// Reads the source twice, because the length stands in front of the data and is known only once
// the first 0xF7 has been found. Unlike sysex(), it treats a length of 0 as an error.
bool MidiWriter::largesysex(std::FILE* source, int32_t offset, int32_t length) {
    if (!streamholds(source, offset, length) || length <= 0) {
        error(Texts::text("midi.sysexmissing").c_str());
        return false;
    }
    long saved = FileOps::tell(source);
    uint8_t block[copyblock];
    int32_t count = 0;
    bool terminated = false;
    if (FileOps::seek(source, offset, SEEK_SET) != 0 || FileOps::read(block, 1, source) != 1) {
        FileOps::seek(source, saved, SEEK_SET);
        error(Texts::text("midi.sysexmissing").c_str());
        return false;
    }
    // A source of F0 43 12 F7 00 with length 5 becomes offset + 1 and length 4; the scan then
    // gives count 3 and the output is F0 03 43 12 F7. A lone F0 leaves length 0, skips the scan
    // and gives F0 01 F7.
    if (block[0] == 0xF0) {
        ++offset;
        --length;
    }
    // First pass: the extent up to and including the first 0xF7.
    bool readable = FileOps::seek(source, offset, SEEK_SET) == 0;
    while (readable && count < length && !terminated) {
        size_t want = size_t(std::min(copyblock, length - count));
        size_t got = FileOps::read(block, want, source);
        const uint8_t* end = std::find(block, block + got, uint8_t(0xF7));
        if (end != block + got) {
            count += int32_t(end - block) + 1;
            terminated = true;
        } else {
            count += int32_t(got);
        }
        // The source was measured to hold the bytes, so a short read is a read failure.
        readable = got == want || terminated;
    }
    FileOps::seek(source, saved, SEEK_SET);
    if (!readable) {
        error(Texts::text("midi.sysexmissing").c_str());
        return false;
    }
    // Output begins only after the scan has succeeded, so a read failure up to here leaves no
    // partial event.
    if (!putdelta()) {
        return false;
    }
    putstatus(0xF0);
    putvarlen(uint32_t(count) + (terminated ? 0 : 1));
    copyfromstream(source, offset, count);
    if (!terminated) {
        putbyte(0xF7);
    }
    return writeok();
}

void MidiWriter::setposition(int32_t offset) {
    // Only moves the offset. After a patch, writing has to return to the end, which newtrack() and
    // endtrack() do through midilength().
    writeposition = offset;
}

bool MidiWriter::putbyte(int value) {
    uint8_t byte = uint8_t(value);
    return putbytes(1, &byte);
}

bool MidiWriter::putword(uint32_t value) {
    uint8_t bytes[2];
    putbe16(bytes, value);
    return putbytes(2, bytes);
}

bool MidiWriter::puttriple(uint32_t value) {
    uint8_t bytes[3];
    putbe24(bytes, value);
    return putbytes(3, bytes);
}

bool MidiWriter::putlong(uint32_t value) {
    uint8_t bytes[4];
    putbe32(bytes, value);
    return putbytes(4, bytes);
}

bool MidiWriter::putvarlen(uint32_t value) {
    uint8_t bytes[maxdeltabytes];
    // The mask limits the value to 28 bits, which is what makes the four-byte buffer large enough.
    return putbytes(encodevarlen(value & maxvarlen, bytes), bytes);
}

bool MidiWriter::putbytes(int32_t count, const void* data) {
    if (count < 0 || (count > 0 && data == nullptr)) {
        return false;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    while (count > 0) {
        // Each round takes what available() allows. When nothing is left the call returns false,
        // but pieces copied in earlier rounds stay written.
        int32_t piece = std::min(count, available(writeposition));
        uint8_t* target = piece > 0 ? window(writeposition, piece) : nullptr;
        if (target == nullptr) {
            return false;  // beyond the end of the file: dropped
        }
        std::memcpy(target, bytes, size_t(piece));
        writeposition += piece;
        bytes += piece;
        count -= piece;
    }
    return writeok();
}

bool MidiWriter::copyfromstream(std::FILE* source, int32_t offset, int32_t count) {
    if (source == nullptr || offset < 0 || count < 0) {
        return false;
    }
    long saved = FileOps::tell(source);
    bool complete = FileOps::seek(source, offset, SEEK_SET) == 0;
    uint8_t block[copyblock];
    while (complete && count > 0) {
        size_t want = size_t(std::min(copyblock, count));
        size_t got = FileOps::read(block, want, source);
        // Bytes from a short read are still written; the mismatch then ends the loop and marks the
        // output as failed below.
        putbytes(int32_t(got), block);
        count -= int32_t(got);
        complete = got == want;
    }
    FileOps::seek(source, saved, SEEK_SET);
    if (!complete) {
        // The event written so far announces bytes that never came: the output is not usable.
        if (!writefailed) {
            writefailed = true;
            error(Texts::text("midi.readerror").c_str());
        }
        return false;
    }
    return writeok();
}

bool MidiWriter::needsstatus(int status) const {
    status &= 0xFF;
    // Must stay in step with the same test in putevent(), timedmessages() and rawevent(), or the
    // bytes would depend on the path taken.
    return status != laststatus || status > 0x9F;
}

bool MidiWriter::putstatus(int status) {
    bool ok = true;
    if (needsstatus(status)) {
        ok = putbyte(status);
    }
    // Updated for meta and system-exclusive statuses too, which is what cancels running status
    // after them.
    laststatus = status & 0xFF;
    return ok;
}
