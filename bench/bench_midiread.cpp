// Reading speed of the MIDI layer on a generated file of about 10 MB with 16 tracks: the sequential
// reader through its 1024-byte window and with the whole file in memory, the time-ordered reader
// (window and whole file), and the event collection on top of it. Every reader overrides every
// callback, so each event costs its full dispatch. Figures: bytes/s of file, items/s of events.
// A last case reads a file whose first note never stops, so every later event waits in the queue of
// the event collection until the end.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "events/EventList.h"
#include "midi/MidiFile.h"
#include "midi/MidiMergedReader.h"
#include "midi/MidiWriter.h"

namespace {

// As many tracks as MIDI channels: t % 16 gives each track a channel of its own.
constexpr int kTracks = 16;
// Events per track; with the mix below this gives a file of about 10 MB.
constexpr int kEventsPerTrack = 180000;

// Counts every callback and folds the values into a checksum, so none can be optimised away.
template <class Base>
class Counting : public Base {
public:
    using Base::Base;
    // Raised only through add(), so it counts events and not headers, track bounds, delta times or
    // progress calls. It becomes the items/s figure.
    uint64_t events = 0;
    uint64_t sum = 0;

    void add(int64_t v)
    {
        ++events;
        // The factor 31 makes the order count: 1 then 2 gives 33, while 2 then 1 gives 63.
        // Overflow simply wraps, as the type is unsigned.
        sum = sum * 31 + uint64_t(v);
    }
    // This and the next three callbacks describe structure or time, so they go into the checksum
    // without counting as events.
    void header(int f, int n, int u) override { sum += uint64_t(f + n + u); }
    void starttrack(int t, int32_t l, int c) override { sum += uint64_t(t + l + c); }
    void endtrack(int t) override { sum += uint64_t(t); }
    void deltatime(uint32_t u) override { sum += u; }
    // The callbacks for large data get a stream with an offset and a length in place of a data
    // pointer. Only the numbers are folded in; nothing is read from the stream here.
    void rawlargeevent(int s, std::FILE*, int32_t o, int32_t l) override { add(s + o + l); }
    void rawevent(int s, int32_t l, const uint8_t*) override { add(s + l); }
    void largemeta(int t, std::FILE*, int32_t o, int32_t l) override { add(t + o + l); }
    void meta(int t, int32_t l, const uint8_t*) override { add(t + l); }
    // The first byte is read only when the length is above zero, as an empty text has none.
    void text(int t, int32_t l, const char*, const uint8_t* d) override { add(t + l + (l > 0 ? d[0] : 0)); }
    // Callbacks without a value add a constant of their own, so that each still changes the
    // checksum.
    void endoftrack() override { add(0x2F); }
    void channelprefix(int c) override { add(c); }
    void port(int p) override { add(p); }
    void sequencenumber(int n) override { add(n); }
    void smpteoffset(int r, int h, int m, int s, int f, int sf) override { add(r + h + m + s + f + sf); }
    void timesignature(int n, int d, int c, int t) override { add(n + d + c + t); }
    void tempo(uint32_t t) override { add(t); }
    void keysignature(int s, int m) override { add(s + m); }
    void program(int c, int p) override { add(c + p); }
    void control(int c, int n, int v) override { add(c + n + v); }
    void bankselect(int c, int v) override { add(c + v); }
    void modulation(int c, int v) override { add(c + v); }
    void breath(int c, int v) override { add(c + v); }
    void foot(int c, int v) override { add(c + v); }
    void portamentotime(int c, int v) override { add(c + v); }
    void dataentry(int c, int v) override { add(c + v); }
    void volume(int c, int v) override { add(c + v); }
    void pan(int c, int v) override { add(c + v); }
    void expression(int c, int v) override { add(c + v); }
    void bankselectlsb(int c, int v) override { add(c + v); }
    void sustain(int c, int v) override { add(c + v); }
    void reverb(int c, int v) override { add(c + v); }
    void chorus(int c, int v) override { add(c + v); }
    void dataincrement(int c, int v) override { add(c + v); }
    void datadecrement(int c, int v) override { add(c + v); }
    void rpnlsb(int c, int v) override { add(c + v); }
    void rpnmsb(int c, int v) override { add(c + v); }
    void pitchbendrange(int c, int s) override { add(c + s); }
    void noteon(int c, int n, int v) override { add(c + n + v); }
    void noteoff(int c, int n, int v) override { add(c + n + v); }
    void pitchbend(int c, int v) override { add(c + v); }
    void polyaftertouch(int c, int n, int v) override { add(c + n + v); }
    void channelpressure(int c, int v) override { add(c + v); }
    void songposition(int v) override { add(v); }
    void songselect(int v) override { add(v); }
    void tunerequest() override { add(1); }
    void timingclock() override { add(2); }
    void start() override { add(3); }
    void continueplay() override { add(4); }
    void stop() override { add(5); }
    void activesensing() override { add(6); }
    void largesysex(std::FILE*, int32_t o, int32_t l) override { add(o + l); }
    void sysex(int32_t l, const uint8_t* d) override { add(l + d[0]); }
    void xgon() override { add(7); }
    void gmon() override { add(8); }
    void gsreset() override { add(9); }
    void gsoff() override { add(10); }
    void endoffile() override { sum += 11; }
    void largepause(uint32_t u) override { sum += u; }
    void progress(int p) override { sum += uint64_t(p); }
    // Errors and warnings share one counter, so readfile() treats a mere warning as a failed read.
    void error(const char*) override { ++errors; }
    void warning(const char*) override { ++errors; }
    int errors = 0;
};

// Counts what EventList hands to output(). Reading time_ makes the checksum depend on every event
// object and not just on their number.
class CountingList : public EventList {
public:
    using EventList::EventList;
    uint64_t events = 0;
    void output(MidiEvent* e) override
    {
        ++events;
        sum += e->time_;
    }
    uint64_t sum = 0;
};

// Writes the generated file when constructed and removes it when destroyed, so the object must
// outlive every reader that opens its path.
struct BenchFile {
    std::string path;
    int64_t bytes = 0;
    BenchFile()
    {
        path = std::string(BENCH_TMP_DIR) + "/bench_midiread.mid";
        MidiWriter w(path.c_str());
        w.writeheader(1, 0, 480);
        // The fixed seed gives the same sequence in every run, so figures from different runs are
        // for the same bytes. Adding or moving a draw changes everything after it in the file.
        std::mt19937 rng(7);
        for (int t = 0; t < kTracks; ++t) {
            w.newtrack();
            const int channel = t % 16;
            if (t == 0) {
                w.tempo(500000);
                w.timesignature(4, 4, 24, 8);
            }
            w.text(3, 7, "track x");
            // Steps by two because each branch below writes two events: 90000 passes for 180000
            // events.
            for (int e = 0; e < kEventsPerTrack; e += 2) {
                int key = 36 + int(rng() % 48);
                // One value in twenty each for controller with program change, pitch bend with
                // pressure, and lyric with controller; the other 17, or 85 %, become notes.
                int kind = int(rng() % 20);
                if (kind == 0) {
                    w.control(channel, 7, int(rng() % 128));
                    // 0 to 119 ticks lie between the two events and 0 to 59 after them. At 480
                    // ticks per quarter note the first gap stays below a quarter of a beat.
                    w.addtime(rng() % 120);
                    w.program(channel, int(rng() % 128));
                } else if (kind == 1) {
                    w.pitchbend(channel, int(rng() % 16384));
                    w.addtime(rng() % 120);
                    w.channelpressure(channel, int(rng() % 128));
                } else if (kind == 2) {
                    w.text(1, 12, "lyric syllab");
                    w.addtime(rng() % 120);
                    w.control(channel, 10, int(rng() % 128));
                } else {
                    // Velocity runs from 1 to 127 and leaves out 0, which would turn the note-on
                    // into a note-off.
                    w.noteon(channel, key, 1 + int(rng() % 127));
                    w.addtime(rng() % 120);
                    w.noteoff(channel, key, 0);
                }
                w.addtime(rng() % 60);
            }
            w.endtrack();
        }
        if (!w.finish())
            std::fprintf(stderr, "bench: could not write %s\n", path.c_str());
        // Taken after finish(), so that it is the size of the completed file. file_size() throws
        // when there is no file at all.
        bytes = int64_t(std::filesystem::file_size(path));
    }
    ~BenchFile() { std::filesystem::remove(path); }
};

// The file is written on the first call and shared by the five benchmarks that use it; a run that
// selects none of them never creates it. It is removed at normal program exit, when the static
// object is destroyed.
const BenchFile& benchfile()
{
    static BenchFile file;
    return file;
}

// The shared body of the four reader benchmarks: `Reader` chooses sequential or time-ordered
// reading and `mode` the window or the whole file. Both reader types need the same constructor
// arguments and the events, sum and errors fields of Counting.
template <class Reader>
void readfile(benchmark::State& state, int mode)
{
    // Fetched before the timed loop, so that generating the file is not measured.
    const BenchFile& file = benchfile();
    uint64_t events = 0;
    for (auto _ : state) {
        // A new reader for every iteration, so setting it up and tearing it down is part of the
        // time.
        Reader r(file.path.c_str(), nullptr, mode);
        if (!r.read() || r.errors != 0)
            state.SkipWithError("read failed");
        // Assigned and not added up: each iteration reads the same file, and the total comes from
        // multiplying by the iterations below.
        events = r.events;
        benchmark::DoNotOptimize(r.sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * file.bytes);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(events));
    state.counters["events"] = double(events);
    state.counters["filebytes"] = double(file.bytes);
}

void BM_MidiFileReadmode(benchmark::State& state) { readfile<Counting<MidiFile>>(state, BufferedFile::readmode); }
void BM_MidiFileReadwhole(benchmark::State& state) { readfile<Counting<MidiFile>>(state, BufferedFile::readwhole); }
void BM_MergedReadmode(benchmark::State& state) { readfile<Counting<MidiMergedReader>>(state, BufferedFile::readmode); }
void BM_MergedReadwhole(benchmark::State& state) { readfile<Counting<MidiMergedReader>>(state, BufferedFile::readwhole); }

// Has its own loop because CountingList takes no mode and keeps no error count; only the result of
// read() tells of a failure.
void BM_EventList(benchmark::State& state)
{
    const BenchFile& file = benchfile();
    uint64_t events = 0;
    for (auto _ : state) {
        CountingList list(file.path.c_str(), nullptr);
        if (!list.read())
            state.SkipWithError("read failed");
        events = list.events;
        benchmark::DoNotOptimize(list.sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * file.bytes);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(events));
    state.counters["events"] = double(events);
}

// One track: a note that never stops, then kHangingPairs short notes.
constexpr int kHangingPairs = 200000;

// A format 0 file whose first note stays open over all 400000 ticks of the short notes that
// follow.
struct HangingFile {
    std::string path;
    int64_t bytes = 0;
    HangingFile()
    {
        path = std::string(BENCH_TMP_DIR) + "/bench_hanging.mid";
        MidiWriter w(path.c_str());
        w.writeheader(0, 1, 96);
        w.newtrack();
        // Key 10 lies outside the 60 to 71 used below, so none of those note-offs can stop it.
        w.noteon(0, 10, 64);
        for (int i = 0; i < kHangingPairs; ++i) {
            w.addtime(1);
            // Each note stops one tick before the next starts, so apart from key 10 only one
            // sounds at a time.
            w.noteon(0, 60 + i % 12, 64);
            w.addtime(1);
            w.noteoff(0, 60 + i % 12, 0);
        }
        w.endtrack();
        if (!w.finish())
            std::fprintf(stderr, "bench: could not write %s\n", path.c_str());
        bytes = int64_t(std::filesystem::file_size(path));
    }
    ~HangingFile() { std::filesystem::remove(path); }
};

// The open note of HangingFile belongs to the test, so unstopped() does nothing here.
class QuietList : public CountingList {
public:
    using CountingList::CountingList;
    void unstopped() override {}
};

void BM_EventListHangingNote(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles the number
    // of iterations; the file is written only once, ahead of the timed loop.
    static HangingFile file;
    uint64_t events = 0;
    for (auto _ : state) {
        QuietList list(file.path.c_str(), nullptr);
        if (!list.read())
            state.SkipWithError("read failed");
        events = list.events;
        benchmark::DoNotOptimize(list.sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * file.bytes);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(events));
    state.counters["events"] = double(events);
}

// Each case is registered separately, so --benchmark_filter can pick a single one by its function
// name.
BENCHMARK(BM_MidiFileReadmode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MidiFileReadwhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergedReadmode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergedReadwhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventListHangingNote)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
