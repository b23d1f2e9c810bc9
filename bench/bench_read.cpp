// Reading speed of the MIDI layer beside its peers, on the same files in the same process:
// - the walker (Walker.h), the least a reader can do, as the yardstick;
// - the sequential reader through its 1024-byte window (readmode) and with the whole file in memory;
// - the time-ordered reader (readmode), and the event collection on top of it;
// - libsmf, when it was found at build time; the midi-file package run by node, when bench/js has it.
// Every reader of ours overrides every callback, so each event costs its full dispatch.
//
// File sets: real MIDI files from a folder given as --realmidi=DIR (see scripts/fetchmidi.sh), a
// generated file of about 10 MB with 16 tracks, and for the growth table generated files of several
// sizes and track counts. Each case is repeated and its median taken; the program ends with a table
// of MB/s, events/s and the ratios the targets are stated in.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/Walker.h"
#include "events/EventList.h"
#include "events/NoteEvent.h"
#include "midi/MidiFile.h"
#include "midi/MidiMergedReader.h"
#include "midi/DirectDecoding.h"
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
    std::vector<std::string> paths;
    int64_t bytes = 0;
};

std::map<std::string, FileSet>& filesets() {
    static std::map<std::string, FileSet> sets;
    return sets;
}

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

void addset(const std::string& name, std::vector<std::string> paths) {
    FileSet set;
    for (const std::string& p : paths) set.bytes += int64_t(std::filesystem::file_size(p));
    set.paths = std::move(paths);
    filesets()[name] = std::move(set);
}

void finish(benchmark::State& state, const FileSet& set, uint64_t events) {
    state.SetBytesProcessed(int64_t(state.iterations()) * set.bytes);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(events));
}

void walker(benchmark::State& state, const FileSet* set) {
    std::vector<uint8_t> buffer;
    uint64_t events = 0;
    for (auto _ : state) {
        WalkResult r;
        for (const std::string& p : set->paths) walkfile(p.c_str(), buffer, r);
        events = r.events;
        benchmark::DoNotOptimize(r.sum);
    }
    finish(state, *set, events);
}

// The walker again, now also making the two callbacks per event that every reader of ours makes: the
// delta time and the event, into the same counting reader. What this costs beyond the walker is the
// interface's own price, which no reader can go below. It repeats the walk of Walker.h by hand: walking
// through a shared visitor template made this loop about 40 % slower, which would overstate that price.
void walkcalling(const uint8_t* p, size_t n, MidiFile& reader, uint64_t& events) {
    size_t at = 0;
    while (at + 4 <= n && std::memcmp(p + at, "MThd", 4) != 0) ++at;
    if (at + 14 > n) return;
    at += 8 + ((size_t(p[at + 4]) << 24) | (size_t(p[at + 5]) << 16) | (size_t(p[at + 6]) << 8) | p[at + 7]);
    while (at + 8 <= n) {
        const uint8_t* chunk = p + at;
        size_t len = (size_t(chunk[4]) << 24) | (size_t(chunk[5]) << 16) | (size_t(chunk[6]) << 8) | chunk[7];
        size_t i = at + 8;
        size_t end = len < n - i ? i + len : n;
        at = end;
        if (std::memcmp(chunk, "MTrk", 4) != 0) continue;
        int running = 0;
        while (i < end) {
            uint32_t delta = 0;
            for (int k = 0; k < 4 && i < end; ++k) {
                uint8_t b = p[i++];
                delta = (delta << 7) | (b & 0x7F);
                if (b < 0x80) break;
            }
            if (i >= end) break;
            int status = p[i];
            if (status < 0x80)
                status = running;
            else
                ++i;
            ++events;
            reader.deltatime(delta);
            if (status < 0xF0) {
                running = status;
                int kind = status & 0xF0;
                int channel = status & 0x0F;
                int first = i < end ? p[i] : 0;
                int second = i + 1 < end ? p[i + 1] : 0;
                i += (status & 0xE0) == 0xC0 ? 1 : 2;
                switch (kind) {
                    case 0x80:
                        reader.noteoff(channel, first, second);
                        break;
                    case 0x90:
                        second > 0 ? reader.noteon(channel, first, second) : reader.noteoff(channel, first, second);
                        break;
                    case 0xA0:
                        reader.polyaftertouch(channel, first, second);
                        break;
                    case 0xB0:
                        reader.control(channel, first, second);
                        break;
                    case 0xC0:
                        reader.program(channel, first);
                        break;
                    case 0xD0:
                        reader.channelpressure(channel, first);
                        break;
                    default:
                        reader.pitchbend(channel, first + 128 * second);
                        break;
                }
            } else if (status == 0xFF || status == 0xF0 || status == 0xF7) {
                int type = status;
                if (status == 0xFF) type = i < end ? p[i++] : 0;
                uint32_t length = 0;
                for (int k = 0; k < 4 && i < end; ++k) {
                    uint8_t b = p[i++];
                    length = (length << 7) | (b & 0x7F);
                    if (b < 0x80) break;
                }
                reader.meta(type, int32_t(length), p + i);
                i += length;
            } else if (status == 0xF2) {
                i += 2;
            } else if (status == 0xF3) {
                i += 1;
            }
        }
    }
}

template <class Reader>
void ours(benchmark::State& state, const FileSet* set, int mode) {
    uint64_t events = 0;
    for (auto _ : state) {
        uint64_t count = 0;
        for (const std::string& p : set->paths) {
            Reader r(p.c_str(), nullptr, mode);
            r.read();
            count += r.events;
            benchmark::DoNotOptimize(r.sum);
        }
        events = count;
    }
    finish(state, *set, events);
}

void walkercallbacks(benchmark::State& state, const FileSet* set) {
    std::vector<uint8_t> buffer;
    uint64_t events = 0;
    Counting<MidiFile> reader(nullptr, nullptr, BufferedFile::readmode);
    for (auto _ : state) {
        uint64_t count = 0;
        for (const std::string& p : set->paths) {
            if (readfile(p.c_str(), buffer)) walkcalling(buffer.data(), buffer.size(), reader, count);
        }
        events = count;
        benchmark::DoNotOptimize(reader.sum);
    }
    finish(state, *set, events);
}

void eventlist(benchmark::State& state, const FileSet* set) {
    uint64_t events = 0;
    for (auto _ : state) {
        uint64_t count = 0;
        for (const std::string& p : set->paths) {
            CountingList list(p.c_str());
            list.read();
            count += list.events;
            benchmark::DoNotOptimize(list.sum);
        }
        events = count;
    }
    finish(state, *set, events);
}

#ifdef BENCH_HAVE_SMF
void quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

void libsmf(benchmark::State& state, const FileSet* set) {
    uint64_t events = 0;
    for (auto _ : state) {
        uint64_t count = 0;
        for (const std::string& p : set->paths) {
            smf_t* smf = smf_load(p.c_str());
            if (smf == nullptr) continue;
            while (smf_event_t* e = smf_get_next_event(smf)) {
                ++count;
                benchmark::DoNotOptimize(e->midi_buffer_length);
            }
            smf_delete(smf);
        }
        events = count;
    }
    finish(state, *set, events);
}
#endif

// The midi-file package run by node on the set's files; false when node or the package is missing.
bool runnode(const FileSet& set, double& bytespersecond, double& eventspersecond) {
    const std::string script = std::string(BENCH_SOURCE_DIR) + "/js/midifile.js";
    if (!std::filesystem::exists(std::string(BENCH_SOURCE_DIR) + "/js/node_modules/midi-file")) return false;
    const std::string list = std::string(BENCH_TMP_DIR) + "/nodefiles.txt";
    if (std::FILE* f = std::fopen(list.c_str(), "w")) {
        for (const std::string& p : set.paths) std::fprintf(f, "%s\n", p.c_str());
        std::fclose(f);
    } else {
        return false;
    }
    std::vector<double> bps;
    std::vector<double> eps;
    for (int run = 0; run < 3; ++run) {
        std::string command = "node '" + script + "' '" + list + "' 1 2>/dev/null";
        std::FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return false;
        double bytes = 0;
        double events = 0;
        double seconds = 0;
        int got = std::fscanf(pipe, "%lf %lf %lf", &bytes, &events, &seconds);
        if (pclose(pipe) != 0 || got != 3 || seconds <= 0) return false;
        bps.push_back(bytes / seconds);
        eps.push_back(events / seconds);
    }
    std::sort(bps.begin(), bps.end());
    std::sort(eps.begin(), eps.end());
    bytespersecond = bps[1];
    eventspersecond = eps[1];
    return true;
}

struct Figure {
    double bytespersecond = 0;
    double eventspersecond = 0;
};

// Keeps the medians of every case, and shows the usual console output.
class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, Figure> figures;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            Figure f;
            auto b = run.counters.find("bytes_per_second");
            auto e = run.counters.find("items_per_second");
            if (b != run.counters.end()) f.bytespersecond = b->second.value;
            if (e != run.counters.end()) f.eventspersecond = e->second.value;
            figures[run.run_name.function_name] = f;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void printrow(const std::string& name, const Figure& f, const char* ratio) {
    std::printf("| %-34s | %10.1f | %12.3f | %s\n", name.c_str(), f.bytespersecond / 1e6, f.eventspersecond / 1e6,
                ratio);
}

std::string ratiotext(double value, double target, bool atleast = true) {
    char text[64];
    bool met = atleast ? value >= target : value <= target;
    std::snprintf(text, sizeof text, "%.2f (target %s %.1f: %s)", value, atleast ? ">=" : "<=", target,
                  met ? "met" : "NOT met");
    return text;
}

void register_set(const std::string& set, bool full) {
    const FileSet* s = &filesets()[set];
    auto reg = [](const std::string& name, auto fn, auto... args) {
        benchmark::RegisterBenchmark(name.c_str(), fn, args...)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    };
    reg(set + "/walker", walker, s);
    reg(set + "/walker+callbacks", walkercallbacks, s);
    reg(set + "/MidiFile-readmode", ours<Counting<MidiFile>>, s, BufferedFile::readmode);
    if (!full) return;
    reg(set + "/MidiFile-readwhole", ours<Counting<MidiFile>>, s, BufferedFile::readwhole);
    reg(set + "/MidiMergedReader-readmode", ours<Counting<MidiMergedReader>>, s, BufferedFile::readmode);
    reg(set + "/EventList", eventlist, s);
#ifdef BENCH_HAVE_SMF
    // libsmf takes minutes on the large generated file (its cost grows faster than the file), so it
    // is measured on the real files only.
    if (set == "real") reg(set + "/libsmf", libsmf, s);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    // Our own option first, then Google Benchmark's.
    std::string realdir;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--realmidi=", 11) == 0)
            realdir = argv[i] + 11;
        else
            rest.push_back(argv[i]);
    }
    int restc = int(rest.size());
    benchmark::Initialize(&restc, rest.data());
#ifdef BENCH_HAVE_SMF
    g_log_set_default_handler(quiet, nullptr);
#endif

    std::vector<std::string> real;
    if (!realdir.empty() && std::filesystem::is_directory(realdir)) {
        for (const auto& entry : std::filesystem::directory_iterator(realdir))
            if (entry.is_regular_file()) real.push_back(entry.path().string());
        std::sort(real.begin(), real.end());
    }
    if (!real.empty()) addset("real", real);
    // 16 tracks of 180000 events: about 10 MB.
    addset("gen10MB-16tracks", {generate("gen10", 16, 180000)});
    // Growth with size (one track each) and with the number of tracks (same total size).
    const int sizes[] = {1800, 18000, 180000, 1800000};
    for (int events : sizes)
        addset("size-" + std::to_string(events) + "ev-1track", {generate("size" + std::to_string(events), 1, events)});
    const int trackcounts[] = {1, 4, 64};
    for (int tracks : trackcounts)
        addset("tracks-" + std::to_string(tracks),
               {generate("tracks" + std::to_string(tracks), tracks, 720000 / tracks)});

    if (!real.empty()) register_set("real", true);
    register_set("gen10MB-16tracks", true);
    for (int events : sizes) register_set("size-" + std::to_string(events) + "ev-1track", false);
    for (int tracks : trackcounts) {
        const std::string name = "tracks-" + std::to_string(tracks);
        const FileSet* s = &filesets()[name];
        benchmark::RegisterBenchmark((name + "/walker").c_str(), walker, s)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark((name + "/MidiMergedReader-readmode").c_str(), ours<Counting<MidiMergedReader>>, s,
                                     BufferedFile::readmode)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    }

    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::map<std::string, Figure> node;
    for (const char* set : {"real", "gen10MB-16tracks"}) {
        Figure f;
        if (filesets().count(set) != 0 && runnode(filesets()[set], f.bytespersecond, f.eventspersecond)) node[set] = f;
    }

    auto& fig = collector.figures;
    std::printf("\nReading, medians of 3 runs (MB = 10^6 bytes of file; events as each reader counts them)\n");
    for (const auto& [setname, set] : filesets()) {
        const std::string walk = setname + "/walker";
        if (fig.count(walk) == 0) continue;
        std::printf("\n%s: %zu files, %.2f MB\n", setname.c_str(), set.paths.size(), double(set.bytes) / 1e6);
        std::printf("| %-34s | %10s | %12s | %s\n", "reader", "MB/s", "M events/s", "ratio");
        const double w = fig[walk].bytespersecond;
        for (const auto& [name, f] : fig) {
            if (name.rfind(setname + "/", 0) != 0) continue;
            std::string reader = name.substr(setname.size() + 1);
            std::string ratio;
            char text[32];
            std::snprintf(text, sizeof text, "%.3f x walker", w > 0 ? f.bytespersecond / w : 0.0);
            ratio = text;
            if (reader == "MidiFile-readmode") ratio += "  " + ratiotext(f.bytespersecond / w, 0.5);
            if (reader == "MidiMergedReader-readmode" && setname == "gen10MB-16tracks")
                ratio += "  " + ratiotext(f.bytespersecond / w, 0.3);
            if (reader == "EventList" && node.count(setname) != 0)
                ratio += "  vs midi-file: " + ratiotext(f.bytespersecond / node[setname].bytespersecond, 5.0);
            printrow(reader, f, ratio.c_str());
        }
        if (node.count(setname) != 0) {
            char text[32];
            std::snprintf(text, sizeof text, "%.3f x walker", node[setname].bytespersecond / w);
            printrow("midi-file (node, separate process)", node[setname], text);
        }
    }
    benchmark::Shutdown();
    return 0;
}
