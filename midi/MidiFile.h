#pragma once
// Reads a Standard MIDI File (format 0, 1 or 2) and reports everything through one virtual callback
// per kind of event; nothing is stored. Subclasses override the callbacks they need and may set
// `flags` to route events differently.
//
// Data pointers handed to callbacks point into the read window: valid only during the callback and
// not terminated (text is exactly `length` bytes). Events too large for the window are reported by
// file offset instead (largesysex, largemeta, rawlargeevent). Whatever the bytes, read() ends with
// true or with one of its error texts through error().

#include "midi/BufferedFile.h"
#include "midi/MillisecondClock.h"
#include "midi/ProgressSpan.h"

#include <cstdint>
#include <cstdio>

class MidiFile : public BufferedFile {
public:
    // Routing flags (`flags`).
    static constexpr int32_t genericcontrol = 0x001;      // every control change goes to control()
    static constexpr int32_t headeronly = 0x002;          // visit track chunks, skip their events
    static constexpr int32_t rawmeta = 0x004;             // meta events (but end of track) undecoded to meta()
    static constexpr int32_t rawsysex = 0x008;            // no comparison with the known sysex messages
    static constexpr int32_t rawnotes = 0x010;            // note-off and note-on to rawevent()
    static constexpr int32_t rawpolyaftertouch = 0x020;   // polyphonic key pressure to rawevent()
    static constexpr int32_t rawcontrol = 0x040;          // control changes to rawevent()
    static constexpr int32_t rawprogram = 0x080;          // program changes to rawevent()
    static constexpr int32_t rawchannelpressure = 0x100;  // channel pressure to rawevent()
    static constexpr int32_t rawpitchbend = 0x200;        // pitch bend to rawevent()
    static constexpr int32_t rawsystem = 0x400;           // meta, system and (under rawsysex) sysex to rawevent()
    static constexpr int32_t nochannelscan = 0x800;       // tracks are not scanned: starttrack() gets channel -1

    // Delta times from this value on are unrealistic pauses that end the track.
    static constexpr uint32_t largepauseunits = 0x1000000;
    // A pause of about an hour, in milliseconds, also ends the track.
    static constexpr uint32_t largepausems = 3600;
    static constexpr uint32_t defaulttempo = 500000;

    explicit MidiFile(const char* path = nullptr, std::FILE* stream = nullptr, int mode = readmode);
    ~MidiFile() override;

    // Resets the reader fields, then opens as BufferedFile does.
    bool open(const char* path, std::FILE* stream, int mode) override;

    virtual bool read();
    virtual bool readheader();
    virtual bool readtrack(int track);
    // Bytes the event occupied (without its delta time), or 0 when reading must stop.
    virtual int32_t readevent(int32_t trackend);

    virtual void header(int format, int ntracks, int unitsperbeat);
    virtual void starttrack(int track, int32_t length, int channel);
    virtual void endtrack(int track);
    virtual void deltatime(uint32_t units);
    virtual void rawlargeevent(int status, std::FILE* stream, int32_t offset, int32_t length);
    virtual void rawevent(int status, int32_t length, const uint8_t* data);
    virtual void largemeta(int type, std::FILE* stream, int32_t offset, int32_t length);
    virtual void meta(int type, int32_t length, const uint8_t* data);
    // name is "text", "copyright", "trackname", "instrument", "lyric", "marker", "cuepoint" for
    // types 1 to 7, null for 8 to 15.
    virtual void text(int type, int32_t length, const char* name, const uint8_t* data);
    virtual void endoftrack();
    virtual void channelprefix(int channel);
    virtual void port(int port);
    virtual void sequencenumber(int number);
    virtual void smpteoffset(int rate, int hours, int minutes, int seconds, int frames, int subframes);
    virtual void timesignature(int numerator, int denominator, int clocks, int notated32nds);
    virtual void tempo(uint32_t msperbeat);
    virtual void keysignature(int sharpsflats, int minor);
    virtual void program(int channel, int program);
    virtual void control(int channel, int controller, int value);
    // Each defaults to control(channel, N, value) with its controller number N.
    virtual void bankselect(int channel, int value);      // 0
    virtual void modulation(int channel, int value);      // 1
    virtual void breath(int channel, int value);          // 2
    virtual void foot(int channel, int value);            // 4
    virtual void portamentotime(int channel, int value);  // 5
    virtual void dataentry(int channel, int value);       // 6
    virtual void volume(int channel, int value);          // 7
    virtual void pan(int channel, int value);             // 10
    virtual void expression(int channel, int value);      // 11
    virtual void bankselectlsb(int channel, int value);   // 32
    virtual void sustain(int channel, int value);         // 64
    virtual void reverb(int channel, int value);          // 91
    virtual void chorus(int channel, int value);          // 93
    virtual void dataincrement(int channel, int value);   // 96
    virtual void datadecrement(int channel, int value);   // 97
    virtual void rpnlsb(int channel, int value);          // 100
    virtual void rpnmsb(int channel, int value);          // 101
    // Default: rpnmsb(channel, 0), deltatime(0), rpnlsb(channel, 0), deltatime(0), dataentry(channel, semitones).
    virtual void pitchbendrange(int channel, int semitones);
    virtual void noteon(int channel, int note, int velocity);
    // Also a note-on with velocity 0.
    virtual void noteoff(int channel, int note, int velocity);
    virtual void pitchbend(int channel, int value);
    virtual void polyaftertouch(int channel, int note, int value);
    virtual void channelpressure(int channel, int value);
    virtual void songposition(int value);
    virtual void songselect(int value);
    virtual void tunerequest();
    virtual void timingclock();
    virtual void start();
    virtual void continueplay();
    virtual void stop();
    virtual void activesensing();
    virtual void largesysex(std::FILE* stream, int32_t offset, int32_t length);
    // data excludes the status byte and ends with the 0xF7.
    virtual void sysex(int32_t length, const uint8_t* data);
    virtual void xgon();
    virtual void gmon();
    virtual void gsreset();
    virtual void gsoff();
    virtual void endoffile();
    // Default: warning("Unrealistic large pause found").
    virtual void largepause(uint32_t units);
    virtual void progress(int percent);
    // Default: window(position, count).
    virtual const uint8_t* peek(int32_t count);

    // Reading primitives at `position`.
    const uint8_t* readbytes(int32_t count);  // advances position; null at failure (reported)
    int readbyte();                           // 0..255, or -1
    uint32_t readword();                      // big-endian; 0 at failure
    uint32_t readtriple();
    uint32_t readlong();
    uint32_t readvarlen();      // at most 4 bytes, counted in varlenbytes; 0 and `failed` at end of file
    bool skip(int32_t count);   // false, without message, when it would pass the end of the file
    void seek(int64_t offset);  // negative offsets are ignored
    // Advances mstime by units at the tempo in force (largepause and trackdone for about an hour).
    void advancemstime(uint32_t units) {
        if (units == 0) return;
        // The common case inline: a short delta (never a large pause) at the tempo split last used.
        if (units - 1 < MillisecondClock::shortdelta && clock.splits(msperbeat, unitsms)) {
            clock.advanceshort(units, mstime, msremainder);
            return;
        }
        advancemstimeslow(units);
    }

    int32_t flags = 0;
    int32_t format = 0;
    int32_t ntracks = 0;
    int32_t unitsperbeat_ = 0;
    int32_t track = 0;          // track being read, from 1
    int32_t trackchannel = -1;  // channel scan: -1 none, 0..15 the one channel, -2 several
    uint32_t time = 0;          // units since the start of the track
    uint32_t mstime = 0;        // milliseconds since the start of the track
    uint32_t msremainder = 0;
    uint32_t unitsms = 0;    // unitsperbeat_ * 1000
    uint32_t msperbeat = 0;  // tempo in force; 500000 after the header was read
    int32_t percent = 0;     // last progress value reported
    int32_t runningstatus = -1;
    int32_t chunklength = 0;
    bool trackdone = false;
    bool failed = false;
    int32_t chunkstart = 0;
    int32_t eventstart = 0;
    int32_t position = 0;
    uint8_t varlenbytes = 0;

private:
    // The positions of the file that give the progress value last reported.
    ProgressSpan progressspan_;
    MillisecondClock clock;

    // A variable-length quantity has at most this many bytes.
    static constexpr int32_t maxvarlenbytes = 4;

    void advancemstimeslow(uint32_t units);
    void fail(const char* message);
    // warning() and fail() with the text of a key, out of line: the inlined decoding only calls them, so
    // it builds no text of its own and stays small enough to be inlined into the read loops.
    [[gnu::cold, gnu::noinline]] void warnkey(const char* key);
    [[gnu::cold, gnu::noinline]] void failkey(const char* key);
    void missingbytes(int32_t count);
    void illegalstatus(int status);

protected:
    // True for readers of the DirectDecoding type: their loops decode from the window directly.
    virtual bool decodesfromwindow() const { return false; }

    // The decoding (midi/MidiFileDecoding.h), once through peek() and readevent() and once (direct)
    // through window() alone; the time-ordered reader's loop uses it too.
    template <bool direct>
    const uint8_t* peekat(int32_t count) {
        if constexpr (direct) {
            return window(position, count);
        } else {
            return peek(count);
        }
    }
    template <bool direct>
    const uint8_t* takebytes(int32_t count);
    template <bool direct>
    int takebyte();
    template <bool direct>
    uint32_t takevarlen();
    template <bool direct>
    bool readevents(int32_t trackend);
    template <bool direct>
    int32_t decodeevent(int32_t trackend);

private:
    int byteat(int64_t offset);
    int64_t findbyte(int64_t start, int64_t count, uint8_t value);
    int32_t sysexlength(int64_t start, int64_t limit, int64_t& datastart, int32_t& lengthprefix);
    int scanchannel(int32_t count);
    struct WindowBytes;
    template <class ByteAt>
    int scanwith(int64_t pos, int64_t end, ByteAt& at);
    template <bool direct>
    bool channelevent(int status, int32_t trackend);
    // The callbacks of a channel message whose data bytes were read.
    template <bool direct>
    void channelmessage(int status, const uint8_t (&data)[2], int32_t trackend);
    template <bool direct>
    void controlevent(int channel, int status, int controller, int value, int32_t trackend);
    template <bool direct>
    bool systemevent(int status);
    template <bool direct>
    bool sysexevent(int32_t trackend);
    template <bool direct>
    bool metaevent(int32_t trackend);
    void knownsysex(int32_t length, const uint8_t* data, int32_t lengthprefix);
};
