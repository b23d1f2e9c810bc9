// Feeds arbitrary bytes to the MIDI file reader in both read modes and with several routings. Every
// callback touches the data it is given, events reported by place must lie inside the file, and a
// read ends either with true and no error or with false and exactly one error. Each read is made
// through peek() and again straight from the window; both must see the same callbacks.

#include "midi/DirectDecoding.h"
#include "midi/MidiFile.h"
#include "midi/MidiMergedReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <class Base>
class Checking : public Base {
public:
    Checking(std::FILE* stream, int mode, size_t size) : Base(nullptr, stream, mode), filesize(size) {}

    size_t filesize;
    int errors = 0;
    unsigned sum = 0;

    void touch(int32_t length, const uint8_t* data) {
        if (length < 0 || (length > 0 && data == nullptr)) {
            std::abort();
        }
        for (int32_t i = 0; i < length; ++i) {
            sum = sum * 31 + data[i];
        }
    }
    void inside(std::FILE* stream, int32_t offset, int32_t length) {
        if (stream == nullptr || offset < 0 || length < 0 || size_t(offset) + size_t(length) > filesize) {
            std::abort();
        }
    }
    void channel(int c) {
        if (c < 0 || c > 15) {
            std::abort();
        }
    }

    void error(const char* message) override {
        ++errors;
        touch(1, reinterpret_cast<const uint8_t*>(message));
    }
    void warning(const char* message) override { touch(1, reinterpret_cast<const uint8_t*>(message)); }
    void header(int, int, int) override {}
    void starttrack(int, int32_t, int c) override {
        if (c < -2 || c > 15) {
            std::abort();
        }
    }
    void endtrack(int) override {}
    void deltatime(uint32_t units) override { sum = sum * 31 + units + this->mstime; }
    void rawlargeevent(int, std::FILE* s, int32_t o, int32_t l) override { inside(s, o, l); }
    void rawevent(int, int32_t l, const uint8_t* d) override { touch(l, d); }
    void largemeta(int, std::FILE* s, int32_t o, int32_t l) override { inside(s, o, l); }
    void meta(int, int32_t l, const uint8_t* d) override { touch(l, d); }
    void text(int, int32_t l, const char*, const uint8_t* d) override { touch(l, d); }
    void endoftrack() override {}
    void channelprefix(int) override {}
    void port(int) override {}
    void sequencenumber(int) override {}
    void smpteoffset(int, int, int, int, int, int) override {}
    void timesignature(int, int d, int, int) override {
        if (d <= 0) {
            std::abort();
        }
    }
    void tempo(uint32_t) override {}
    void keysignature(int, int) override {}
    void program(int c, int) override { channel(c); }
    void control(int c, int, int) override { channel(c); }
    void bankselect(int c, int) override { channel(c); }
    void modulation(int c, int) override { channel(c); }
    void breath(int c, int) override { channel(c); }
    void foot(int c, int) override { channel(c); }
    void portamentotime(int c, int) override { channel(c); }
    void dataentry(int c, int) override { channel(c); }
    void volume(int c, int) override { channel(c); }
    void pan(int c, int) override { channel(c); }
    void expression(int c, int) override { channel(c); }
    void bankselectlsb(int c, int) override { channel(c); }
    void sustain(int c, int) override { channel(c); }
    void reverb(int c, int) override { channel(c); }
    void chorus(int c, int) override { channel(c); }
    void dataincrement(int c, int) override { channel(c); }
    void datadecrement(int c, int) override { channel(c); }
    void rpnlsb(int c, int) override { channel(c); }
    void rpnmsb(int c, int) override { channel(c); }
    void pitchbendrange(int c, int s) override {
        channel(c);
        Base::pitchbendrange(c, s);  // the default sequence reaches the controller callbacks
    }
    void noteon(int c, int, int) override { channel(c); }
    void noteoff(int c, int, int) override { channel(c); }
    void pitchbend(int c, int v) override {
        channel(c);
        if (v < 0 || v > 255 * 129) {
            std::abort();
        }
    }
    void polyaftertouch(int c, int, int) override { channel(c); }
    void channelpressure(int c, int) override { channel(c); }
    void songposition(int) override {}
    void songselect(int) override {}
    void tunerequest() override {}
    void timingclock() override {}
    void start() override {}
    void continueplay() override {}
    void stop() override {}
    void activesensing() override {}
    void largesysex(std::FILE* s, int32_t o, int32_t l) override { inside(s, o, l); }
    void sysex(int32_t l, const uint8_t* d) override {
        touch(l, d);
        if (l < 1 || d[l - 1] != 0xF7) {
            std::abort();  // sysex data always end with their 0xF7
        }
    }
    void xgon() override {}
    void gmon() override {}
    void gsreset() override {}
    void gsoff() override {}
    void endoffile() override {}
    void largepause(uint32_t) override {}
    void progress(int p) override {
        if (p < 0 || p > 100) {
            std::abort();
        }
    }
};

using CheckingReader = Checking<MidiFile>;

// The sum of a read with Reader (Checking<X> reads through peek(), Checking<DirectDecoding<X>>
// straight from the window); ok tells how it ended.
template <class Reader>
unsigned readsum(const uint8_t* data, size_t size, int mode, int32_t flags, bool& ok, int& errors) {
    std::FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (stream == nullptr) {
        std::abort();
    }
    unsigned sum = 0;
    {
        Reader reader(stream, mode, size);
        reader.flags = flags;
        ok = reader.read();
        errors = reader.errors;
        sum = reader.sum;
    }
    std::fclose(stream);
    return sum;
}

constexpr int maxmergedtracks = 256;

constexpr int32_t allraw = MidiFile::rawmeta | MidiFile::rawsysex | MidiFile::rawnotes | MidiFile::rawpolyaftertouch |
                           MidiFile::rawcontrol | MidiFile::rawprogram | MidiFile::rawchannelpressure |
                           MidiFile::rawpitchbend | MidiFile::rawsystem;

struct Run {
    int mode;
    int32_t flags;
};

constexpr Run runs[] = {
    {BufferedFile::readmode, 0},
    {BufferedFile::readwhole, 0},
    {BufferedFile::readmode, allraw},
    {BufferedFile::readmode, MidiFile::genericcontrol | MidiFile::rawsysex},
    {BufferedFile::readwhole, MidiFile::headeronly | MidiFile::rawmeta},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;  // an empty memory stream cannot be opened
    }
    for (const Run& run : runs) {
        bool ok = false;
        bool directok = false;
        int errors = 0;
        int directerrors = 0;
        unsigned sum = readsum<CheckingReader>(data, size, run.mode, run.flags, ok, errors);
        if (ok ? errors != 0 : errors != 1) {
            std::abort();
        }
        if (readsum<Checking<DirectDecoding<MidiFile>>>(data, size, run.mode, run.flags, directok, directerrors) != sum ||
            directok != ok || directerrors != errors) {
            std::abort();
        }
    }
    // The time-ordered reader sees the same callbacks either way too. Its set-up grows with the track
    // count of the header, so files that announce thousands of tracks are left to the event-list target.
    if (size >= 12 && std::memcmp(data, "MThd", 4) == 0 && ((data[10] << 8) | data[11]) > maxmergedtracks) {
        return 0;
    }
    bool ok = false;
    bool directok = false;
    int errors = 0;
    int directerrors = 0;
    unsigned sum = readsum<Checking<MidiMergedReader>>(data, size, BufferedFile::readmode, 0, ok, errors);
    if (readsum<Checking<DirectDecoding<MidiMergedReader>>>(data, size, BufferedFile::readmode, 0, directok,
                                                             directerrors) !=
            sum ||
        directok != ok || directerrors != errors) {
        std::abort();
    }
    return 0;
}
