#pragma once
// Copies what it reads into an attached MidiWriter, passing channel messages through a channel map.
// Reading a file with a copier writes an equivalent file; a subclass changes the copy by overriding
// single callbacks (drop an event, alter its values, add events). The writer is borrowed: the copier
// never creates or destroys it, and writes nothing while none is attached.
//
// The copy is equivalent, not byte-identical: control changes regain explicit status bytes, meta
// events cancel running status, bytes after an end-of-track event that parse as events are copied as
// events, system-exclusive data gain a missing terminating 0xF7, and the header's track count is the
// number of track chunks copied.

#include "midi/DirectDecoding.h"
#include "midi/MidiFile.h"

#include <array>
#include <cstdint>
#include <cstdio>

class MidiWriter;

class MidiCopier : public DirectDecoding<MidiFile> {
public:
    static constexpr int midichannels = 16;
    static constexpr int dropchannel = -1;

    MidiCopier(const char* path, std::FILE* stream);
    ~MidiCopier() override;

    // Opens the source as MidiFile does and detaches the writer.
    bool open(const char* path, std::FILE* stream, int mode) override;

    void setwriter(MidiWriter* output) { writer = output; }
    void clearwriter() { writer = nullptr; }
    // Messages of channel go to newchannel from now on; dropchannel (or any negative value) drops them.
    void mapchannel(int channel, int newchannel);

    void header(int format, int ntracks, int unitsperbeat) override;
    void starttrack(int track, int32_t length, int channel) override;
    void endtrack(int track) override;
    void deltatime(uint32_t units) override;
    void rawlargeevent(int status, std::FILE* stream, int32_t offset, int32_t length) override;
    void rawevent(int status, int32_t length, const uint8_t* data) override;
    void largemeta(int type, std::FILE* stream, int32_t offset, int32_t length) override;
    void meta(int type, int32_t length, const uint8_t* data) override;
    void text(int type, int32_t length, const char* name, const uint8_t* data) override;
    // A prefix above 15 names no mapped channel and is copied unchanged.
    void channelprefix(int channel) override;
    void port(int port) override;
    void sequencenumber(int number) override;
    void smpteoffset(int rate, int hours, int minutes, int seconds, int frames, int subframes) override;
    void timesignature(int numerator, int denominator, int clocks, int notated32nds) override;
    void tempo(uint32_t msperbeat) override;
    void keysignature(int sharpsflats, int minor) override;
    void program(int channel, int program) override;
    void control(int channel, int controller, int value) override;
    void bankselect(int channel, int value) override;
    void modulation(int channel, int value) override;
    void breath(int channel, int value) override;
    void foot(int channel, int value) override;
    void portamentotime(int channel, int value) override;
    void dataentry(int channel, int value) override;
    void volume(int channel, int value) override;
    void pan(int channel, int value) override;
    void expression(int channel, int value) override;
    void bankselectlsb(int channel, int value) override;
    void sustain(int channel, int value) override;
    void reverb(int channel, int value) override;
    void chorus(int channel, int value) override;
    void dataincrement(int channel, int value) override;
    void datadecrement(int channel, int value) override;
    void noteon(int channel, int note, int velocity) override;
    void noteoff(int channel, int note, int velocity) override;
    void pitchbend(int channel, int value) override;
    void polyaftertouch(int channel, int note, int value) override;
    void channelpressure(int channel, int value) override;
    void songposition(int value) override;
    void songselect(int value) override;
    void tunerequest() override;
    void timingclock() override;
    void start() override;
    void continueplay() override;
    void stop() override;
    void activesensing() override;
    void largesysex(std::FILE* stream, int32_t offset, int32_t length) override;
    void sysex(int32_t length, const uint8_t* data) override;
    void xgon() override;
    void gmon() override;
    void gsreset() override;
    void gsoff() override;

    MidiWriter* writer = nullptr;                  // the output, not owned
    std::array<int32_t, midichannels> channelmap;  // target per source channel, negative drops

protected:
    // The writer and the target channel for a channel message; null when the message is not written.
    MidiWriter* target(int channel, int& mapped) const;
};
