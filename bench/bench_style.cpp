// Speed of the console programs on a maximal style, each run as a whole process as a user runs it:
// - outwove of the style's 36 variants beside a minimal program (writefiles) that creates and writes
//   36 files of the same sizes, the least any program that writes those files can do;
// - inwove of the 36 variant files beside that outwove time;
// - the packing of styles with 1, 2 and 4 times the measures per list, for the growth of the pattern
//   search with the work.
// The maximal style is generated here: 36 variants of 6 parts each (216 lists) built from a few
// distinct measures that repeat in changing orders, so the pattern search has many repeats to find
// and the packed style comes near the format's 64 KB. Figures are medians of repeated runs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "midi/MidiWriter.h"
#include "vocabulary/StyleVocabulary.h"

namespace fs = std::filesystem;

namespace {

constexpr int ppq = variantticksperbeat;
constexpr int bar = 4 * ppq;

struct Note {
    int time;
    int length;
    int key;
    int velocity;
};

using Parts = std::array<std::vector<Note>, styletracks>;

// One of `kinds` distinct measures of a part: the same kind always gives the same notes, so
// measures of one kind are repeats the pattern search can share.
void measure(Parts& parts, int start, int kind, int chordvariation, int salt) {
    static const int chords[6][4] = {{0, 4, 7, 12}, {0, 3, 7, 12}, {0, 4, 7, 10},
                                     {0, 3, 7, 10}, {0, 4, 7, 11}, {0, 5, 7, 12}};
    const int* chord = chords[chordvariation % 6];
    // Drum: hats in eighths or sixteenths, kick and snare placed by the kind.
    const int step = kind % 2 == 0 ? ppq / 2 : ppq / 4;
    for (int t = 0; t < bar; t += step) parts[0].push_back({start + t, ppq / 8, 42, (t % ppq) != 0 ? 70 : 92});
    for (int b = 0; b < 4; ++b)
        parts[0].push_back({start + b * ppq, ppq / 8, (b + kind) % 2 == 0 ? 36 : 38, 100 + b + salt % 20});
    // Percussion.
    for (int t = 0; t < bar; t += ppq / 4)
        parts[1].push_back({start + t, ppq / 8, 70 + kind % 3, ((t % ppq) != 0 ? 60 : 78) + salt % 20});
    // Bass: a walking figure that depends on the kind.
    for (int b = 0; b < 4; ++b)
        parts[2].push_back({start + b * ppq, ppq / 2, 36 + chord[(b + kind) % 4], 90 + b + salt % 30});
    // Piano stabs, strings held, guitar arpeggio.
    for (int i = 0; i < 2 + kind % 3; ++i)
        for (int c = 0; c < 3; ++c)
            parts[3].push_back({start + i * (bar / (2 + kind % 3)), ppq / 2, 60 + chord[c], 84 + salt % 40});
    for (int c = 0; c < 3; ++c) parts[4].push_back({start, bar - 8, 67 + chord[c], 64});
    for (int i = 0; i < 11; ++i)
        parts[5].push_back({start + i * (ppq / 3), ppq / 4, 64 + chord[(i + kind) % 4], (i % 2 ? 62 : 76) + salt % 40});
}

// The measures of variation `variation` at the given scale: mains are longer than fills.
int measuresof(int variation, int scale) {
    if (variation < mainvariations) return 4 * scale;
    return variation < 8 ? 2 * scale : scale;
}

bool writevariant(const std::string& path, int variation, int chordvariation, int scale) {
    Parts parts;
    const int measures = measuresof(variation, scale);
    // Four kinds of measure in an order that repeats with a period of 3 or 4.
    for (int m = 0; m < measures; ++m)
        measure(parts, m * bar, (m * (variation % 2 == 0 ? 3 : 1) + variation) % 4, chordvariation,
                variation * stylechordvariations + chordvariation);

    MidiWriter w(path.c_str());
    if (!w.writeok()) return false;
    w.writeheader(1, 1 + styletracks, ppq);
    w.newtrack();
    const std::string name = variantname(variation, chordvariation);
    w.text(3, 9, "Max Style");
    w.text(1, int32_t(name.size()), name.data());
    w.timesignature(4, 4, 24, 8);
    w.tempo(500000);
    w.addtime(uint32_t(measures * bar));
    w.endtrack();
    for (int part = 0; part < styletracks; ++part) {
        const int channel = trackchannel(part);
        w.newtrack();
        const std::string track = trackname(part);
        w.text(3, int32_t(track.size()), track.data());
        w.volume(channel, 100);
        w.program(channel, part == 2 ? 33 : 0);
        struct Timed {
            int time;
            int order;
            bool on;
            int key;
            int velocity;
        };
        std::vector<Timed> events;
        for (const Note& n : parts[part]) {
            events.push_back({n.time, 1, true, n.key, n.velocity});
            events.push_back({n.time + n.length, 0, false, n.key, 64});
        }
        std::stable_sort(events.begin(), events.end(), [](const Timed& a, const Timed& b) {
            return a.time != b.time ? a.time < b.time : a.order < b.order;
        });
        int now = 0;
        for (const Timed& e : events) {
            w.addtime(uint32_t(e.time - now));
            now = e.time;
            if (e.on)
                w.noteon(channel, e.key, e.velocity);
            else
                w.noteoff(channel, e.key, e.velocity);
        }
        w.endtrack();
    }
    return w.finish();
}

std::string bin(const char* program) {
    return std::string(BENCH_BIN_DIR) + "/" + program;
}

int run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

struct Style {
    std::string dir;
    std::string sty;       // the packed style
    std::string variants;  // prefix of its 36 variant files (as generated)
    int64_t bytes = 0;
    bool ok = false;
};

// Generates the variant files of a style at the given scale and packs them with inwove.
Style makestyle(int scale) {
    Style s;
    s.dir = std::string(BENCH_TMP_DIR) + "/style" + std::to_string(scale);
    fs::remove_all(s.dir);
    fs::create_directories(s.dir + "/src");
    fs::create_directories(s.dir + "/out");
    fs::create_directories(s.dir + "/plain");
    s.variants = s.dir + "/src/max";
    s.sty = s.dir + "/max.sty";
    for (int v = 0; v < stylevariations; ++v)
        for (int cv = 0; cv <= lastchordvariation(v); ++cv)
            if (!writevariant(s.variants + variantcode(v, cv) + ".mid", v, cv, scale)) return s;
    // inwove leaves its work file in the current folder: run it inside the style's own.
    s.ok = run("cd '" + s.dir + "' && " + bin("inwove") + " -input '" + s.variants + "' '" + s.sty + "'") == 0 &&
           fs::exists(s.sty);
    if (s.ok) s.bytes = int64_t(fs::file_size(s.sty));
    return s;
}

std::map<int, Style>& styles() {
    static std::map<int, Style> all;
    return all;
}

// outwove of the style into a fresh folder.
void outwove(benchmark::State& state, int scale) {
    const Style& s = styles()[scale];
    const std::string out = s.dir + "/out/max";
    for (auto _ : state) {
        if (run(bin("outwove") + " -output '" + out + "' '" + s.sty + "'") != 0) state.SkipWithError("outwove failed");
    }
}

// The least a program can do to leave the same 36 files of the same sizes.
void writefiles(benchmark::State& state, int scale) {
    const Style& s = styles()[scale];
    std::string command = bin("writefiles");
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(s.dir + "/out", error))
        command += " '" + s.dir + "/plain/" + entry.path().filename().string() + "' " +
                   std::to_string(fs::file_size(entry.path(), error));
    for (auto _ : state) {
        if (run(command) != 0) state.SkipWithError("writefiles failed");
    }
}

// inwove of the 36 files outwove wrote into a new style file.
void inwove(benchmark::State& state, int scale) {
    const Style& s = styles()[scale];
    const std::string packed = s.dir + "/repacked.sty";
    for (auto _ : state) {
        fs::remove(packed);
        if (run("cd '" + s.dir + "' && " + bin("inwove") + " -input '" + s.dir + "/out/max' '" + packed + "'") != 0)
            state.SkipWithError("inwove failed");
    }
}

class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;  // median real time per run
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                seconds[run.run_name.function_name] = run.GetAdjustedRealTime() / 1e3;  // reported in ms
        ConsoleReporter::ReportRuns(runs);
    }
};

void reg(const std::string& name, void (*fn)(benchmark::State&, int), int scale) {
    benchmark::RegisterBenchmark(name.c_str(), fn, scale)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(0.3)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

const char* verdict(bool met) {
    return met ? "met" : "NOT met";
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Scale 4 is the maximal style; 1 and 2 give the growth of the packing with the measures.
    const int scales[] = {1, 2, 4};
    for (int scale : scales) {
        styles()[scale] = makestyle(scale);
        const Style& s = styles()[scale];
        if (!s.ok) {
            std::fprintf(stderr, "bench_style: the style of scale %d could not be packed\n", scale);
            continue;
        }
        // One outwove run leaves the files the other cases need.
        run(bin("outwove") + " -output '" + s.dir + "/out/max' '" + s.sty + "'");
        const std::string x = std::string("x").append(std::to_string(scale));
        if (scale == 4) {
            reg("outwove-" + x, outwove, scale);
            reg("writefiles-" + x, writefiles, scale);
        }
        reg("inwove-" + x, inwove, scale);
    }
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    auto& t = collector.seconds;
    std::printf("\nConsole programs as whole processes, medians of 5 runs\n");
    for (int scale : scales) {
        const Style& s = styles()[scale];
        if (s.ok)
            std::printf("style x%d: %lld bytes, %d measures per main variant\n", scale, (long long)s.bytes,
                        measuresof(0, scale));
    }
    std::printf("| %-28s | %10s | %s\n", "case", "ms", "ratio");
    if (t.count("outwove-x4") != 0 && t.count("writefiles-x4") != 0 && t.count("inwove-x4") != 0) {
        const double out = t["outwove-x4"];
        const double plain = t["writefiles-x4"];
        const double in = t["inwove-x4"];
        std::printf("| %-28s | %10.2f | %.2f x writefiles (target <= 3: %s)\n", "outwove, maximal style", out * 1e3,
                    out / plain, verdict(out / plain <= 3));
        std::printf("| %-28s | %10.2f |\n", "writefiles, same 36 sizes", plain * 1e3);
        std::printf("| %-28s | %10.2f | %.2f x outwove (target <= 2: %s)\n", "inwove, maximal style", in * 1e3,
                    in / out, verdict(in / out <= 2));
    }
    if (t.count("inwove-x1") != 0) {
        for (int scale : scales) {
            const std::string name = std::string("inwove-x").append(std::to_string(scale));
            if (t.count(name) == 0) continue;
            const double ratio = t[name] / t["inwove-x1"];
            const double bound = double(scale) * scale;
            std::printf("| inwove, x%d measures per list | %10.2f | %.2f x the x1 packing (quadratic bound %.0f: %s)\n",
                        scale, t[name] * 1e3, ratio, bound, verdict(ratio <= bound));
        }
    }
    benchmark::Shutdown();
    return 0;
}
