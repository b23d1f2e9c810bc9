// Reading speed of the MIDI layer beside its peers, on the same files in the same process:
// - the walker (Walker.h), the least a reader can do, as the yardstick: reading its files inside the
//   timed loop (file) and over files loaded before timing (memory);
// - the walker that also makes the two callbacks per event into a reader the compiler cannot see
//   (WalkCalling.cpp), for the price of the callback interface itself;
// - the sequential reader through its 1024-byte window (readmode) and with the whole file in memory
//   (readwhole), the time-ordered reader, and the event collection on top of it; the readers read their
//   files by name (file) or, for the memory rows, from streams over files loaded before timing;
// - libsmf, when it was found at build time; the midi-file package run by node, when bench/js has it.
// Every reader of ours overrides every callback, so each event costs its full dispatch.
//
// Cases run in interleaved rounds (Rounds.h): each round runs every case of a file set once, node's
// parser included, and every ratio is taken within its round; the tables give the median over the
// rounds with the middle half and the range.
//
// File sets: real MIDI files from a folder given as --realmidi=DIR (see scripts/fetchmidi.sh), a
// generated file of about 10 MB with 16 tracks, and for the growth tables generated files of several
// sizes and track counts. --realmidi-label=TEXT says in the table where the real files come from
// (scripts/bench.sh: whether they are the documented corpus); the target against midi-file is judged
// on the documented corpus only. --rounds=N and --seconds=S (the least time of a case in a round)
// change the defaults; --main leaves out the growth tables.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/Rounds.h"
#include "bench/WalkCalling.h"
#include "bench/Walker.h"
#include "events/EventList.h"
#include "events/NoteEvent.h"
#include "midi/DirectDecoding.h"
#include "midi/MidiFile.h"
#include "midi/MidiMergedReader.h"
#include "midi/MidiWriter.h"

#ifdef BENCH_HAVE_SMF
#include <smf.h>
#endif

namespace {

// Counts every callback and folds the values into a checksum, so none can be optimised away. It
// overrides neither peek() nor readevent(), so it lets the reader decode from its window directly.
template <class Reader>
class Counting : public DirectDecoding<Reader> {
public:
    Counting(const char* path, std::FILE* stream, int mode) : DirectDecoding<Reader>(path, stream, mode) {}
    uint64_t events = 0;
    uint64_t sum = 0;
    int errors = 0;

    void add(int64_t v) {
        ++events;
        sum = sum * 31 + uint64_t(v);
    }
    void header(int f, int n, int u) override { sum += uint64_t(f + n + u); }
    void starttrack(int t, int32_t l, int c) override { sum += uint64_t(t + l + c); }
    void endtrack(int t) override { sum += uint64_t(t); }
    void deltatime(uint32_t u) override { sum += u; }
    void rawlargeevent(int s, std::FILE*, int32_t o, int32_t l) override { add(s + o + l); }
    void rawevent(int s, int32_t l, const uint8_t*) override { add(s + l); }
    void largemeta(int t, std::FILE*, int32_t o, int32_t l) override { add(t + o + l); }
    void meta(int t, int32_t l, const uint8_t*) override { add(t + l); }
    void text(int t, int32_t l, const char*, const uint8_t* d) override { add(t + l + (l > 0 ? d[0] : 0)); }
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
    void error(const char*) override { ++errors; }
    void warning(const char*) override { ++errors; }
};

// Every event built, notes paired, handed out; nothing printed for the odd real file.
class CountingList : public EventList {
public:
    CountingList(const char* path) : EventList(path, nullptr) {}
    uint64_t events = 0;
    uint64_t sum = 0;
    void output(MidiEvent* e) override {
        ++events;
        sum += e->time_;
    }
    void unmatchedstop(NoteEvent*) override {}
    void unstopped() override {}
    void error(const char*) override {}
    void warning(const char*) override {}
};

struct FileSet {
    std::string name;
    std::vector<std::string> paths;
    std::vector<std::vector<uint8_t>> contents;  // the files, loaded before timing
    std::vector<std::FILE*> streams;             // memory streams over contents
    int64_t bytes = 0;
};

// A format 1 file of `tracks` tracks with about `eventspertrack` events each: mostly notes, some
// controllers, program changes, pitch bends, pressure and lyrics, as in an arranged song.
std::string generate(const std::string& name, int tracks, int eventspertrack) {
    std::string path = std::string(BENCH_TMP_DIR) + "/" + name + ".mid";
    MidiWriter w(path.c_str());
    w.writeheader(1, 0, 480);
    std::mt19937 rng(7);
    for (int t = 0; t < tracks; ++t) {
        w.newtrack();
        const int channel = t % 16;
        if (t == 0) {
            w.tempo(500000);
            w.timesignature(4, 4, 24, 8);
        }
        w.text(3, 7, "track x");
        for (int e = 0; e < eventspertrack; e += 2) {
            int key = 36 + int(rng() % 48);
            int kind = int(rng() % 20);
            if (kind == 0) {
                w.control(channel, 7, int(rng() % 128));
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
                w.noteon(channel, key, 1 + int(rng() % 127));
                w.addtime(rng() % 120);
                w.noteoff(channel, key, 0);
            }
            w.addtime(rng() % 60);
        }
        w.endtrack();
    }
    if (!w.finish()) std::fprintf(stderr, "bench: could not write %s\n", path.c_str());
    return path;
}

FileSet makeset(const std::string& name, std::vector<std::string> paths) {
    FileSet set;
    set.name = name;
    for (const std::string& p : paths) {
        std::vector<uint8_t> bytes;
        if (!readfile(p.c_str(), bytes)) continue;
        set.bytes += int64_t(bytes.size());
        set.paths.push_back(p);
        set.contents.push_back(std::move(bytes));
    }
    for (std::vector<uint8_t>& c : set.contents) set.streams.push_back(fmemopen(c.data(), c.size(), "rb"));
    return set;
}

void closestreams(FileSet& set) {
    for (std::FILE*& f : set.streams) {
        if (f != nullptr) std::fclose(f);
        f = nullptr;
    }
}

// One case: what it reads, and a run over the whole set that returns the events it counted.
struct Case {
    std::string name;
    std::function<uint64_t()> run;
    bool node = false;  // node's parser: timed by the script itself, in its own process
};

template <class Reader>
uint64_t readbyname(const FileSet& set, int mode) {
    uint64_t count = 0;
    for (const std::string& p : set.paths) {
        Reader r(p.c_str(), nullptr, mode);
        r.read();
        count += r.events;
        benchmark::DoNotOptimize(r.sum);
    }
    return count;
}

template <class Reader>
uint64_t readfrommemory(const FileSet& set, int mode) {
    uint64_t count = 0;
    for (std::FILE* s : set.streams) {
        Reader r(nullptr, s, mode);
        r.read();
        count += r.events;
        benchmark::DoNotOptimize(r.sum);
    }
    return count;
}

uint64_t walkfiles(const FileSet& set) {
    std::vector<uint8_t> buffer;
    WalkResult r;
    for (const std::string& p : set.paths) walkfile(p.c_str(), buffer, r);
    benchmark::DoNotOptimize(r.sum);
    return r.events;
}

uint64_t walkloaded(const FileSet& set) {
    WalkResult r;
    for (const std::vector<uint8_t>& c : set.contents) walkmemory(c.data(), c.size(), r);
    benchmark::DoNotOptimize(r.sum);
    return r.events;
}

uint64_t walkcallingfiles(const FileSet& set) {
    std::vector<uint8_t> buffer;
    Counting<MidiFile> reader(nullptr, nullptr, BufferedFile::readmode);
    uint64_t count = 0;
    for (const std::string& p : set.paths)
        if (readfile(p.c_str(), buffer)) walkcalling(buffer.data(), buffer.size(), reader, count);
    benchmark::DoNotOptimize(reader.sum);
    return count;
}

uint64_t walkcallingloaded(const FileSet& set) {
    Counting<MidiFile> reader(nullptr, nullptr, BufferedFile::readmode);
    uint64_t count = 0;
    for (const std::vector<uint8_t>& c : set.contents) walkcalling(c.data(), c.size(), reader, count);
    benchmark::DoNotOptimize(reader.sum);
    return count;
}

uint64_t eventlist(const FileSet& set) {
    uint64_t count = 0;
    for (const std::string& p : set.paths) {
        CountingList list(p.c_str());
        list.read();
        count += list.events;
        benchmark::DoNotOptimize(list.sum);
    }
    return count;
}

#ifdef BENCH_HAVE_SMF
void quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

uint64_t libsmf(const FileSet& set) {
    uint64_t count = 0;
    for (const std::string& p : set.paths) {
        smf_t* smf = smf_load(p.c_str());
        if (smf == nullptr) continue;
        while (smf_event_t* e = smf_get_next_event(smf)) {
            ++count;
            benchmark::DoNotOptimize(e->midi_buffer_length);
        }
        smf_delete(smf);
    }
    return count;
}
#endif

std::string nodescript() {
    return std::string(BENCH_SOURCE_DIR) + "/js/midifile.js";
}

bool havenode() {
    return std::filesystem::exists(std::string(BENCH_SOURCE_DIR) + "/js/node_modules/midi-file") &&
           std::filesystem::exists("/usr/bin/node");
}

// One run of node's parser over the set's files (listed in a file) for at least minseconds, started
// directly; false when it failed. Its own loop times it, so its start-up is not counted.
bool runnode(const std::string& list, double minseconds, double& bytespersecond, double& eventspersecond) {
    char limit[32];
    std::snprintf(limit, sizeof limit, "%.3f", minseconds);
    SpawnResult r = spawnprogram("/usr/bin/node", {nodescript(), list, limit}, "", true);
    double bytes = 0, events = 0, secs = 0;
    if (!r.ok || std::sscanf(r.output.c_str(), "%lf %lf %lf", &bytes, &events, &secs) != 3 || secs <= 0) return false;
    bytespersecond = bytes / secs;
    eventspersecond = events / secs;
    return true;
}

struct Sample {
    double bytespersecond = 0;
    double eventspersecond = 0;
};

// The samples of every case, one per round, in the order of the rounds.
using Samples = std::map<std::string, std::vector<Sample>>;

Samples runrounds(const FileSet& set, const std::vector<Case>& cases, int rounds, double minseconds) {
    Samples samples;
    std::string list;
    bool withnode = false;
    for (const Case& c : cases) withnode = withnode || c.node;
    if (withnode) {
        list = std::string(BENCH_TMP_DIR) + "/nodefiles-" + set.name + ".txt";
        if (std::FILE* f = std::fopen(list.c_str(), "w")) {
            for (const std::string& p : set.paths) std::fprintf(f, "%s\n", p.c_str());
            std::fclose(f);
        }
    }
    // A warm-up round, not counted: the files are in the page cache and the code has run once.
    for (const Case& c : cases)
        if (!c.node) c.run();
    for (int round = 0; round < rounds; ++round) {
        for (const Case& c : cases) {
            Sample s;
            if (c.node) {
                if (!runnode(list, std::max(minseconds, 0.3), s.bytespersecond, s.eventspersecond)) continue;
            } else {
                uint64_t events = 0;
                const double per = secondsperrun([&] { events = c.run(); }, minseconds);
                s.bytespersecond = double(set.bytes) / per;
                s.eventspersecond = double(events) / per;
            }
            samples[c.name].push_back(s);
        }
    }
    return samples;
}

// Per-round ratios of case a to case b (by bytes per second), over the rounds both have.
std::vector<double> ratios(const Samples& samples, const std::string& a, const std::string& b) {
    std::vector<double> r;
    auto ia = samples.find(a);
    auto ib = samples.find(b);
    if (ia == samples.end() || ib == samples.end() || ia->second.size() != ib->second.size()) return r;
    for (size_t i = 0; i < ia->second.size(); ++i)
        if (ib->second[i].bytespersecond > 0) r.push_back(ia->second[i].bytespersecond / ib->second[i].bytespersecond);
    return r;
}

Spread bytesof(const Samples& samples, const std::string& name) {
    std::vector<double> v;
    auto i = samples.find(name);
    if (i != samples.end())
        for (const Sample& s : i->second) v.push_back(s.bytespersecond / 1e6);
    return spreadof(v);
}

Spread eventsof(const Samples& samples, const std::string& name) {
    std::vector<double> v;
    auto i = samples.find(name);
    if (i != samples.end())
        for (const Sample& s : i->second) v.push_back(s.eventspersecond / 1e6);
    return spreadof(v);
}

// Where the real files come from, as scripts/bench.sh found them (--realmidi-label).
std::string& reallabel() {
    static std::string label;
    return label;
}

void printtable(const FileSet& set, const std::vector<Case>& cases, const Samples& samples, bool withmemory) {
    std::printf("\n%s: %zu files, %lld bytes (%.2f MB)%s%s, %zu rounds\n", set.name.c_str(), set.paths.size(),
                (long long)set.bytes, double(set.bytes) / 1e6, set.name == "real" && !reallabel().empty() ? ", " : "",
                set.name == "real" ? reallabel().c_str() : "",
                samples.empty() ? size_t(0) : samples.begin()->second.size());
    std::printf("| %-34s | %-22s | %-8s | %-22s | %s\n", "reader", "MB/s", "Mev/s", "x walker (file)",
                withmemory ? "x walker (memory)" : "");
    for (const Case& c : cases) {
        if (samples.count(c.name) == 0) continue;
        const std::string bytes = spreadtext(bytesof(samples, c.name), "%.1f");
        char events[32];
        std::snprintf(events, sizeof events, "%.2f", eventsof(samples, c.name).median);
        const std::string file = spreadtext(spreadof(ratios(samples, c.name, "walker (file)")), "%.3f");
        const std::string memory =
            withmemory ? spreadtext(spreadof(ratios(samples, c.name, "walker (memory)")), "%.3f") : "";
        std::printf("| %-34s | %-22s | %-8s | %-22s | %s\n", c.name.c_str(), bytes.c_str(), events, file.c_str(),
                    memory.c_str());
    }
}

struct Target {
    std::string what;
    Spread value;
    double bound;  // 0: no target, the figure is given for comparison
    bool atleast;
};

std::vector<Target>& targets() {
    static std::vector<Target> all;
    return all;
}

void addtarget(const std::string& what, const Samples& samples, const std::string& a, const std::string& b,
               double bound, bool atleast = true) {
    Spread s = spreadof(ratios(samples, a, b));
    if (s.valid) targets().push_back({what, s, bound, atleast});
}

std::vector<Case> fullcases(const FileSet& set, bool withnode, bool withsmf) {
    const FileSet* s = &set;
    std::vector<Case> cases = {
        {"walker (file)", [s] { return walkfiles(*s); }},
        {"walker (memory)", [s] { return walkloaded(*s); }},
        {"walker+callbacks (file)", [s] { return walkcallingfiles(*s); }},
        {"walker+callbacks (memory)", [s] { return walkcallingloaded(*s); }},
        {"MidiFile readmode (file)", [s] { return readbyname<Counting<MidiFile>>(*s, BufferedFile::readmode); }},
        {"MidiFile readmode (memory)", [s] { return readfrommemory<Counting<MidiFile>>(*s, BufferedFile::readmode); }},
        {"MidiFile readwhole (file)", [s] { return readbyname<Counting<MidiFile>>(*s, BufferedFile::readwhole); }},
        {"MidiMergedReader readmode (file)",
         [s] { return readbyname<Counting<MidiMergedReader>>(*s, BufferedFile::readmode); }},
        {"MidiMergedReader readmode (memory)",
         [s] { return readfrommemory<Counting<MidiMergedReader>>(*s, BufferedFile::readmode); }},
        {"EventList (file)", [s] { return eventlist(*s); }},
    };
#ifdef BENCH_HAVE_SMF
    if (withsmf) cases.push_back({"libsmf (file)", [s] { return libsmf(*s); }});
#else
    (void)withsmf;
#endif
    if (withnode) cases.push_back({"midi-file, node (file)", [] { return uint64_t(0); }, true});
    return cases;
}

}  // namespace

int main(int argc, char** argv) {
    std::string realdir;
    int rounds = 11;
    double minseconds = 0.1;
    bool mainonly = false;  // the real files and the 10 MB file only, no growth tables
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--realmidi=", 11) == 0)
            realdir = argv[i] + 11;
        else if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            minseconds = std::atof(argv[i] + 10);
        else if (std::strncmp(argv[i], "--realmidi-label=", 17) == 0)
            reallabel() = argv[i] + 17;
        else if (std::strcmp(argv[i], "--main") == 0)
            mainonly = true;
    }
#ifdef BENCH_HAVE_SMF
    g_log_set_default_handler(quiet, nullptr);
#endif
    const bool node = havenode();
    if (!node)
        std::fprintf(stderr, "bench_read: node or bench/js/node_modules/midi-file missing; midi-file left out\n");

    std::vector<std::string> real;
    if (!realdir.empty() && std::filesystem::is_directory(realdir)) {
        for (const auto& entry : std::filesystem::directory_iterator(realdir))
            if (entry.is_regular_file()) real.push_back(entry.path().string());
        std::sort(real.begin(), real.end());
    }

    std::printf("Reading: medians of %d interleaved rounds [middle half]; MB = 10^6 bytes of file; events as each "
                "reader counts them\n",
                rounds);
    // The real files and the 10 MB file: every reader. libsmf takes minutes on the large generated
    // file (its cost grows faster than the file), so it reads the real files only.
    std::vector<FileSet> main;
    if (!real.empty()) main.push_back(makeset("real", real));
    // 16 tracks of 180000 events: about 10 MB.
    main.push_back(makeset("gen10MB-16tracks", {generate("gen10", 16, 180000)}));
    for (const FileSet& set : main) {
        const std::vector<Case> cases = fullcases(set, node, set.name == "real");
        const Samples samples = runrounds(set, cases, rounds, minseconds);
        printtable(set, cases, samples, true);
        const std::string on = " (" + set.name + ")";
        // The target against midi-file holds on the documented corpus; on other files the figure is
        // given without one, as the ratio depends on the files.
        const bool documented = set.name != "real" || reallabel().rfind("the documented corpus", 0) == 0;
        addtarget("sequential reader vs midi-file, same files" + on, samples, "MidiFile readmode (file)",
                  "midi-file, node (file)", documented ? 2.8 : 0);
        addtarget("sequential reader (memory) vs walker (memory)" + on, samples, "MidiFile readmode (memory)",
                  "walker (memory)", 0);
        addtarget("sequential reader (file) vs walker (memory)" + on, samples, "MidiFile readmode (file)",
                  "walker (memory)", 0);
        // The time-ordered reader keeps its figure on the real files; on 16 tracks nearly every event
        // comes from another track than the one before, and the figure is given for comparison.
        addtarget("time-ordered vs sequential reader (file)" + on, samples, "MidiMergedReader readmode (file)",
                  "MidiFile readmode (file)", set.name == "real" ? 0.6 : 0);
        addtarget("time-ordered vs sequential reader (memory)" + on, samples, "MidiMergedReader readmode (memory)",
                  "MidiFile readmode (memory)", 0);
    }

    // Growth with size (one track each) and with the number of tracks (same total size).
    const int growthrounds = std::max(1, rounds / 2);
    std::printf("\nGrowth, %d rounds each\n", growthrounds);
    for (int events : {1800, 18000, 180000, 1800000}) {
        if (mainonly) break;
        const std::string name = "size-" + std::to_string(events) + "ev-1track";
        FileSet set = makeset(name, {generate("size" + std::to_string(events), 1, events)});
        const FileSet* s = &set;
        std::vector<Case> cases = {
            {"walker (file)", [s] { return walkfiles(*s); }},
            {"walker (memory)", [s] { return walkloaded(*s); }},
            {"MidiFile readmode (file)", [s] { return readbyname<Counting<MidiFile>>(*s, BufferedFile::readmode); }},
        };
        printtable(set, cases, runrounds(set, cases, growthrounds, minseconds), true);
        closestreams(set);
    }
    for (int tracks : {1, 4, 64}) {
        if (mainonly) break;
        const std::string name = "tracks-" + std::to_string(tracks);
        FileSet set = makeset(name, {generate("tracks" + std::to_string(tracks), tracks, 720000 / tracks)});
        const FileSet* s = &set;
        std::vector<Case> cases = {
            {"walker (file)", [s] { return walkfiles(*s); }},
            {"MidiMergedReader readmode (file)",
             [s] { return readbyname<Counting<MidiMergedReader>>(*s, BufferedFile::readmode); }},
        };
        printtable(set, cases, runrounds(set, cases, growthrounds, minseconds), false);
        closestreams(set);
    }

    std::printf("\nTargets: per-round ratios, median [middle half] (range)\n");
    for (const Target& t : targets()) {
        if (t.bound <= 0) {
            std::printf("| %-62s | %-20s | %-12s | no target\n", t.what.c_str(), spreadtext(t.value).c_str(),
                        rangetext(t.value).c_str());
            continue;
        }
        const bool met = t.atleast ? t.value.median >= t.bound : t.value.median <= t.bound;
        std::printf("| %-62s | %-20s | %-12s | %s %.2f: %s\n", t.what.c_str(), spreadtext(t.value).c_str(),
                    rangetext(t.value).c_str(), t.atleast ? ">=" : "<=", t.bound, met ? "met" : "NOT met");
    }
    for (FileSet& set : main) closestreams(set);
    return 0;
}
