#pragma once
// Writes a Standard MIDI File: an MThd header chunk followed by MTrk track chunks of delta-timed
// events. Rules of this writer: running status only for note messages, an automatic end-of-track
// event per track, chunk lengths and the header's track count patched in afterwards, system-exclusive
// data always terminated by 0xF7.
//
// Usage: construct on the output path and check stream(); writeheader(); per track newtrack(), any
// addtime() and event operations, endtrack() (or the next newtrack()); then finish() -- or let the
// destructor do it. finish() returns false when any write failed ("write error (maybe disk full)" goes
// to error() as well); the file then does not appear under its name.
//
// Every event operation returns writeok(): false once a write has failed or when no file is open.
// Status and data bytes are passed as integers and written as their low 8 bits; channels are 0 to 15.

#include "midi/BufferedFile.h"
#include "midi/TrackMessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class MidiWriter : public BufferedFile {
public:
    // A variable-length quantity has at most 4 bytes of 7 bits each.
    static constexpr uint32_t maxvarlen = 0x0FFFFFFF;
    // Delta times from this value on are reported through largepause().
    static constexpr uint32_t largepauseunits = 0x1000000;

    explicit MidiWriter(const char* path);
    // Writes into memory: finish() puts the file's bytes into `memory` when every write succeeded
    // (see BufferedFile::openmemory); `name` is only for messages.
    MidiWriter(const char* name, std::vector<uint8_t>& memory);
    ~MidiWriter() override;

    virtual bool channelprefix(int channel);
    virtual bool port(int port);
    virtual bool sequencenumber(int number);
    virtual bool smpteoffset(int rate, int hours, int minutes, int seconds, int frames, int subframes);
    virtual bool keysignature(int sharpsflats, int minor);
    // Default: warning("generating unrealistic large pause").
    virtual void largepause(uint32_t units);

    // Patches the track count, closes an open track and closes the file. True when every write
    // succeeded and the file is in place. Called by the destructor when the caller did not.
    bool finish();
    // Abandons the file: nothing is patched or put in place; later finish() calls return false.
    void discard();

    bool writeheader(int format, int ntracks, int unitsperbeat);
    bool newtrack();
    bool endtrack();
    bool addtime(uint32_t units) {
        // The accumulated pause counts: many small steps can exceed what a delta time holds as well.
        const uint64_t total = uint64_t(pendingdelta) + units;
        if (total >= largepauseunits) {
            largepause(uint32_t(total > 0xFFFFFFFFu ? 0xFFFFFFFFu : total));
        }
        pendingdelta += units;
        abstime += units;
        return writeok();
    }

    bool noteon(int channel, int note, int velocity);
    bool noteoff(int channel, int note, int velocity);
    bool polyaftertouch(int channel, int note, int value);
    bool control(int channel, int controller, int value);
    bool program(int channel, int program);
    bool channelpressure(int channel, int value);
    bool pitchbend(int channel, int value);

    bool bankselect(int channel, int value);
    bool modulation(int channel, int value);
    bool breath(int channel, int value);
    bool foot(int channel, int value);
    bool portamentotime(int channel, int value);
    bool dataentry(int channel, int value);
    bool volume(int channel, int value);
    bool pan(int channel, int value);
    bool expression(int channel, int value);
    bool bankselectlsb(int channel, int value);
    bool sustain(int channel, int value);
    bool reverb(int channel, int value);
    bool chorus(int channel, int value);
    bool dataincrement(int channel, int value);
    bool datadecrement(int channel, int value);

    bool songposition(int value);
    bool songselect(int value);
    bool tunerequest();
    bool timingclock();
    bool start();
    bool continueplay();
    bool stop();
    bool activesensing();

    // Meta type 0x2F is not written here: endtrack() adds the one end-of-track event, carrying the
    // pending delta time.
    bool meta(int type, int32_t length, const void* data);
    bool text(int type, int32_t length, const void* data);
    bool text(int type, const std::string& content) {
        return text(type, static_cast<int32_t>(content.size()), content.data());
    }
    bool tempo(uint32_t msperbeat);
    bool timesignature(int numerator, int denominator, int clocks, int notated32nds);
    // length counts the data bytes after the status; a leading 0xF0 in data is skipped; bytes after
    // the first 0xF7 are dropped; a missing 0xF7 is appended. length 0 writes an empty message.
    bool sysex(int32_t length, const void* data);
    bool gmon();
    bool gsreset();
    bool gsoff();
    bool xgon();

    // An event whose bytes are already encoded (status 0xF0 goes to sysex; an end-of-track event
    // FF 2F 00 is dropped because the writer adds its own).
    bool rawevent(int status, int32_t length, const void* data) {
        // Inline for the common case, a short channel message appended to the window as putevent()
        // appends it; everything else goes the long way.
        const int32_t value = status & 0xFF;
        if (value >= 0x80 && value < 0xF0 && length > 0 && length <= 2 && data != nullptr &&
            (pendingdelta & maxvarlen) < 0x80 && trackstart >= 0 && writeok()) {
            const bool withstatus = value != laststatus || value > 0x9F;
            const int32_t used = 1 + (withstatus ? 1 : 0) + length;
            if (uint8_t* at = appendwindow(writeposition, used)) {
                const uint8_t* bytes = static_cast<const uint8_t*>(data);
                *at++ = uint8_t(pendingdelta & maxvarlen);
                pendingdelta = 0;
                laststatus = value;
                writeposition += used;
                if (withstatus) {
                    *at++ = uint8_t(value);
                }
                at[0] = bytes[0];
                if (length > 1) {
                    at[1] = bytes[1];
                }
                return true;  // nothing failed: writeok() still holds
            }
        }
        return rawlongevent(status, length, data);
    }
    // For each message in turn addtime(time - abstime), then rawevent() of its status with one data
    // byte (program change, channel pressure) or two: the same bytes and calls, with the common case
    // (a delta time of one or two bytes, room in the window) kept in registers over a run of messages.
    bool timedmessages(const TrackMessage* messages, size_t count);
    // As rawevent, meta and sysex, with the data copied from another open stream at offset. Nothing is
    // written (and error() is called) when the stream does not hold the bytes.
    bool rawfileevent(int status, std::FILE* source, int32_t offset, int32_t length);
    bool filemeta(int type, std::FILE* source, int32_t offset, int32_t length);
    bool largesysex(std::FILE* source, int32_t offset, int32_t length);

    // Byte level.
    void setposition(int32_t offset);
    bool putbyte(int value);
    bool putword(uint32_t value);    // 16-bit big-endian
    bool puttriple(uint32_t value);  // 24-bit big-endian
    bool putlong(uint32_t value);    // 32-bit big-endian
    bool putvarlen(uint32_t value);  // at most 4 bytes; values above maxvarlen lose their high bits
    bool putbytes(int32_t count, const void* data);
    bool copyfromstream(std::FILE* source, int32_t offset, int32_t count);
    // Writes status unless it equals laststatus and is a note message; laststatus becomes status.
    bool putstatus(int status);

    int32_t writeposition = 0;  // offset where the next byte is written
    int32_t trackstart = -1;    // offset of the MTrk tag of the open track; -1 when none is open
    int32_t trackcount = 0;     // track chunks begun
    bool eotwritten = false;    // the end-of-track event of the open track was written
    int32_t laststatus = -1;    // last status written in the open track
    uint32_t pendingdelta = 0;  // units not yet written
    uint32_t abstime = 0;       // units since the start of the open track
    int32_t unitsperbeat_ = 0;  // division given to writeheader
    bool headerwritten = false;

private:
    bool putdelta();
    // Writes the pending delta time, the status (see putstatus) and count data bytes.
    bool putevent(int status, int32_t count, const uint8_t* data);
    // The same for the rarer cases: a long delta or event, a window to move, a failure (out of line).
    [[gnu::noinline]] bool putlongevent(int status, int32_t count, const uint8_t* data);
    // rawevent() for everything but the inline case.
    bool rawlongevent(int status, int32_t length, const void* data);
    // False when status equals laststatus and is a note message, so running status applies.
    bool needsstatus(int status) const;
    bool channelmessage(int status, int data1, int data2, int count);
    bool systemmessage(int status);
    bool fixedsysex(const uint8_t* message, int32_t length);
    bool finished = false;
    bool finishok = false;
};
