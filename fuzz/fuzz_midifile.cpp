// Feeds arbitrary bytes to the MIDI file reader in both read modes and with several routings. Every
// callback touches the data it is given, events reported by place must lie inside the file, and a
// read ends either with true and no error or with false and exactly one error. Each read is made
// through peek() and again straight from the window; both must see the same callbacks with the same
// arguments and the same reader state at each (position, event start, window, times, milliseconds,
// remainder, progress, running status).

#include "midi/DirectDecoding.h"
#include "midi/MidiFile.h"
#include "midi/MidiMergedReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Overrides the callbacks of the reader it derives from and folds their arguments into one running
// sum. Two reads of the same bytes can then be compared by a single number, while arguments
// outside their range abort at once. Base may be a plain reader or one wrapped in DirectDecoding,
// so both ways of reading run through exactly the same checks.
template <class Base>
class Checking : public Base {
public:
    Checking(std::FILE* stream, int mode, size_t size) : Base(nullptr, stream, mode), filesize(size) {}

    // Upper bound for the places that inside() accepts.
    size_t filesize;
    // Compared with the result of read() after the run: 0 goes with true, 1 with false.
    int errors = 0;
    unsigned sum = 0;

    // Folds a callback's values and the state a callback may look at into the sum.
    void fold(int64_t a = 0, int64_t b = 0, int64_t c = 0) {
        // The reader's members need this-> because Base is a template parameter, so unqualified
        // names would not be looked up in it. The values are widened to 64 bits, which holds
        // signed and unsigned 32-bit arguments alike.
        const int64_t values[] = {a,
                                  b,
                                  c,
                                  this->position,
                                  this->eventstart,
                                  this->windowoffset,
                                  this->windowlength,
                                  this->time,
                                  this->mstime,
                                  this->msremainder,
                                  this->percent,
                                  this->runningstatus,
                                  this->varlenbytes,
                                  this->track,
                                  this->trackdone};
        for (int64_t v : values) {
            // Multiplying first makes the order count: from 0, the values 1, 2 give 33 but 2, 1
            // give 63. The sum is unsigned, so overflow wraps instead of being undefined. Only the
            // low 32 bits of v take part where unsigned has 32 bits.
            sum = sum * 31 + unsigned(v);
        }
    }
    // Reads each byte it was promised, so a build with AddressSanitizer stops on a length that
    // runs past the data. A null pointer is accepted only together with length 0.
    void touch(int32_t length, const uint8_t* data) {
        if (length < 0 || (length > 0 && data == nullptr)) {
            std::abort();
        }
        for (int32_t i = 0; i < length; ++i) {
            sum = sum * 31 + data[i];
        }
    }
    void inside(std::FILE* stream, int32_t offset, int32_t length) {
        // The sign tests come first, because the casts would turn a negative number into a huge
        // one. With a file of 100 bytes, offset 90 and length 10 pass, while length 11 aborts.
        if (stream == nullptr || offset < 0 || length < 0 || size_t(offset) + size_t(length) > filesize) {
            std::abort();
        }
    }
    void channel(int c) {
        if (c < 0 || c > 15) {
            std::abort();
        }
    }
    // The kind number tells callbacks with equal arguments apart: a volume and a pan of 64 on
    // channel 0 differ only in 22 and 23.
    void controller(int kind, int c, int v) {
        channel(c);
        fold(kind, c, v);
    }

    void error(const char* message) override {
        ++errors;
        fold(1);
        // Only the first byte is read, which exists even in an empty message, as its terminating
        // zero.
        touch(1, reinterpret_cast<const uint8_t*>(message));
    }
    void warning(const char* message) override {
        fold(2);
        touch(1, reinterpret_cast<const uint8_t*>(message));
    }
    // All three places of fold() are taken by the arguments, so no kind number goes in.
    void header(int f, int n, int u) override { fold(f, n, u); }
    void starttrack(int t, int32_t l, int c) override {
        // Besides the channels 0 to 15, -1 and -2 are accepted here, unlike in channel().
        if (c < -2 || c > 15) {
            std::abort();
        }
        fold(t, l, c);
    }
    void endtrack(int t) override { fold(3, t); }
    void deltatime(uint32_t units) override { fold(4, units); }
    void rawlargeevent(int t, std::FILE* s, int32_t o, int32_t l) override {
        // The event is reported as a place in the file, not as bytes in memory, so the range is
        // checked and nothing is read.
        inside(s, o, l);
        fold(t, o, l);
    }
    void rawevent(int t, int32_t l, const uint8_t* d) override {
        fold(5, t);
        touch(l, d);
    }
    void largemeta(int t, std::FILE* s, int32_t o, int32_t l) override {
        inside(s, o, l);
        fold(t, o, l);
    }
    void meta(int t, int32_t l, const uint8_t* d) override {
        fold(6, t);
        touch(l, d);
    }
    void text(int t, int32_t l, const char*, const uint8_t* d) override {
        fold(7, t);
        touch(l, d);
    }
    void endoftrack() override { fold(8); }
    void channelprefix(int c) override { fold(9, c); }
    void port(int p) override { fold(10, p); }
    void sequencenumber(int n) override { fold(11, n); }
    // Six values share three places: each is shifted past the usual range of its neighbour, so r =
    // 1 and h = 2 give 34.
    void smpteoffset(int r, int h, int m, int s, int f, int sf) override { fold(r * 32 + h, m * 64 + s, f * 256 + sf); }
    void timesignature(int n, int d, int c, int t) override {
        // A zero or negative d aborts, so code that divides by it can rely on a positive value.
        if (d <= 0) {
            std::abort();
        }
        fold(n, d, c * 256 + t);
    }
    void tempo(uint32_t t) override { fold(12, t); }
    void keysignature(int s, int m) override { fold(13, s, m); }
    void program(int c, int p) override { controller(14, c, p); }
    void control(int c, int n, int v) override {
        channel(c);
        // The controller number sits above the low byte, which keeps the kind: n = 7 gives 15 +
        // 1792 = 1807. The note and polyphonic aftertouch callbacks pack their note number the
        // same way.
        fold(15 + 256 * n, c, v);
    }
    void bankselect(int c, int v) override { controller(16, c, v); }
    void modulation(int c, int v) override { controller(17, c, v); }
    void breath(int c, int v) override { controller(18, c, v); }
    void foot(int c, int v) override { controller(19, c, v); }
    void portamentotime(int c, int v) override { controller(20, c, v); }
    void dataentry(int c, int v) override { controller(21, c, v); }
    void volume(int c, int v) override { controller(22, c, v); }
    void pan(int c, int v) override { controller(23, c, v); }
    void expression(int c, int v) override { controller(24, c, v); }
    void bankselectlsb(int c, int v) override { controller(25, c, v); }
    void sustain(int c, int v) override { controller(26, c, v); }
    void reverb(int c, int v) override { controller(27, c, v); }
    void chorus(int c, int v) override { controller(28, c, v); }
    void dataincrement(int c, int v) override { controller(29, c, v); }
    void datadecrement(int c, int v) override { controller(30, c, v); }
    void rpnlsb(int c, int v) override { controller(31, c, v); }
    void rpnmsb(int c, int v) override { controller(32, c, v); }
    void pitchbendrange(int c, int s) override {
        // This is the one override that also calls the Base version. Its own fold comes first, so
        // the controller callbacks that follow are added to the sum after it.
        controller(33, c, s);
        Base::pitchbendrange(c, s);  // the default sequence reaches the controller callbacks
    }
    void noteon(int c, int n, int v) override {
        channel(c);
        fold(34 + 256 * n, c, v);
    }
    void noteoff(int c, int n, int v) override {
        channel(c);
        fold(35 + 256 * n, c, v);
    }
    void pitchbend(int c, int v) override {
        // The limit is 32895, or 255 + 128 * 255. It is wider than the 14-bit range of a pitch
        // bend, which ends at 16383.
        if (v < 0 || v > 255 * 129) {
            std::abort();
        }
        controller(36, c, v);
    }
    void polyaftertouch(int c, int n, int v) override {
        channel(c);
        fold(37 + 256 * n, c, v);
    }
    void channelpressure(int c, int v) override { controller(38, c, v); }
    void songposition(int v) override { fold(39, v); }
    void songselect(int v) override { fold(40, v); }
    void tunerequest() override { fold(41); }
    void timingclock() override { fold(42); }
    void start() override { fold(43); }
    void continueplay() override { fold(44); }
    void stop() override { fold(45); }
    void activesensing() override { fold(46); }
    void largesysex(std::FILE* s, int32_t o, int32_t l) override {
        inside(s, o, l);
        fold(47, o, l);
    }
    void sysex(int32_t l, const uint8_t* d) override {
        fold(48);
        touch(l, d);
        // The length test must stay in front, or an empty message would read the byte before the
        // data.
        if (l < 1 || d[l - 1] != 0xF7) {
            std::abort();  // sysex data always end with their 0xF7
        }
    }
    void xgon() override { fold(49); }
    void gmon() override { fold(50); }
    void gsreset() override { fold(51); }
    void gsoff() override { fold(52); }
    void endoffile() override { fold(53); }
    void largepause(uint32_t u) override { fold(54, u); }
    void progress(int p) override {
        if (p < 0 || p > 100) {
            std::abort();
        }
        fold(55, p);
    }
};

using CheckingReader = Checking<MidiFile>;

// The sum of a read with Reader (Checking<X> reads through peek(), Checking<DirectDecoding<X>>
// straight from the window); ok tells how it ended.
template <class Reader>
unsigned readsum(const uint8_t* data, size_t size, int mode, int32_t flags, bool& ok, int& errors) {
    // The stream is opened for reading only, so casting the const away never leads to a write into
    // the fuzzer's input.
    std::FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (stream == nullptr) {
        std::abort();
    }
    unsigned sum = 0;
    {
        // The inner block ends the reader's life before the stream it was given is closed. Flags
        // must be set before read(), and the results are copied out while the reader still exists.
        Reader reader(stream, mode, size);
        reader.flags = flags;
        ok = reader.read();
        errors = reader.errors;
        sum = reader.sum;
    }
    std::fclose(stream);
    return sum;
}

// Highest track count in a header for which the time-ordered reader is still run.
constexpr int maxmergedtracks = 256;

// Switches on the raw delivery flags together, so that events arrive as undecoded bytes where they
// would otherwise reach their own callbacks.
constexpr int32_t allraw = MidiFile::rawmeta | MidiFile::rawsysex | MidiFile::rawnotes | MidiFile::rawpolyaftertouch |
                           MidiFile::rawcontrol | MidiFile::rawprogram | MidiFile::rawchannelpressure |
                           MidiFile::rawpitchbend | MidiFile::rawsystem;

// One way to read the input: how the file is buffered and which events are delivered raw.
struct Run {
    int mode;
    int32_t flags;
};

// Both read modes run with plain decoding. The other rows add full raw delivery, generic
// controllers with raw sysex, and a header-only read.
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
    // Each combination is read twice from the start, with its own stream and reader, so no state
    // passes from one read to the next.
    for (const Run& run : runs) {
        bool ok = false;
        bool directok = false;
        int errors = 0;
        int directerrors = 0;
        unsigned sum = readsum<CheckingReader>(data, size, run.mode, run.flags, ok, errors);
        // A failed read without an error aborts just as one with two errors does, and so does a
        // success that reported one.
        if (ok ? errors != 0 : errors != 1) {
            std::abort();
        }
        // The call stands at the far left of the condition, so directok and directerrors are
        // filled before they are compared.
        if (readsum<Checking<DirectDecoding<MidiFile>>>(data, size, run.mode, run.flags, directok, directerrors) !=
                sum ||
            directok != ok || directerrors != errors) {
            std::abort();
        }
    }
    // The time-ordered reader sees the same callbacks either way too. Its set-up grows with the track
    // count of the header, so files that announce thousands of tracks are left to the event-list target.
    if (size >= 12 && std::memcmp(data, "MThd", 4) == 0 && ((data[10] << 8) | data[11]) > maxmergedtracks) {
        // Bytes 10 and 11 hold the track count, high byte first: 01 00 is 256 and goes on, 01 01
        // is 257 and ends here. Input too short for that count, or without the MThd mark, also
        // goes on.
        return 0;
    }
    bool ok = false;
    bool directok = false;
    int errors = 0;
    int directerrors = 0;
    // These two reads are compared only with each other; the rule on the number of errors is
    // applied in the loop above.
    unsigned sum = readsum<Checking<MidiMergedReader>>(data, size, BufferedFile::readmode, 0, ok, errors);
    if (readsum<Checking<DirectDecoding<MidiMergedReader>>>(data, size, BufferedFile::readmode, 0, directok,
                                                            directerrors) != sum ||
        directok != ok || directerrors != errors) {
        std::abort();
    }
    return 0;
}
