// Speed of the console programs on a maximal style, each run as a whole process as a user runs it,
// started directly (posix_spawn, no shell) and timed from the spawn to its exit:
// - outwove of the style's 36 variants beside a minimal program (writefiles) that creates and writes
//   36 files of the same sizes, the least any program that writes those files can do;
// - the same outwove into an empty folder, as a first extraction: each file is new and synced to the
//   disk before its rename, and its folder after it (the other outwove finds the files of its last run,
//   which already hold the very bytes, and leaves them alone);
// - inwove of the 36 variant files beside that outwove time, into a new style file and into slot 0 of
//   an existing one (a fresh copy of the packed style before each run);
// - the packing of styles with 1, 2 and 4 times the measures per list, for the growth of the pattern
//   search with the work.
// The maximal style is generated here: 36 variants of 6 parts each (216 lists) built from a few
// distinct measures that repeat in changing orders, so the pattern search has many repeats to find
// and the packed style comes near the format's 64 KB. The programs run in interleaved rounds (Rounds.h):
// each round runs every case once, in an order that alternates between rounds, and the ratios are
// taken within each round; figures are medians over the rounds with their spread. --rounds=N changes
// the number of rounds.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/Rounds.h"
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
    fs::create_directories(s.dir + "/fresh");
    s.variants = s.dir + "/src/max";
    s.sty = s.dir + "/max.sty";
    for (int v = 0; v < stylevariations; ++v)
        for (int cv = 0; cv <= lastchordvariation(v); ++cv)
            if (!writevariant(s.variants + variantcode(v, cv) + ".mid", v, cv, scale)) return s;
    // inwove leaves its work file in the current folder: run it inside the style's own.
    s.ok = spawnprogram(bin("inwove"), {"-input", s.variants, s.sty}, s.dir).ok && fs::exists(s.sty);
    if (s.ok) s.bytes = int64_t(fs::file_size(s.sty));
    return s;
}

// One program run of a case: the program, its arguments and its folder.
struct Run {
    std::string name;
    std::string program;
    std::vector<std::string> args;
    std::string dir;
};

// outwove of the style into a fresh folder.
Run outwove(const Style& s, const std::string& name) {
    return {name, bin("outwove"), {"-output", s.dir + "/out/max", s.sty}, s.dir};
}

// outwove of the style into a folder emptied before each run (outside its timing).
Run outwovefresh(const Style& s, const std::string& name) {
    return {name, bin("outwove"), {"-output", s.dir + "/fresh/max", s.sty}, s.dir};
}

// The least a program can do to leave the same 36 files of the same sizes.
Run writefiles(const Style& s, const std::string& name) {
    Run r{name, bin("writefiles"), {}, s.dir};
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(s.dir + "/out")) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        r.args.push_back(s.dir + "/plain/" + f.filename().string());
        r.args.push_back(std::to_string(fs::file_size(f)));
    }
    return r;
}

// inwove of the 36 files outwove wrote into a new style file; the file is removed before each run
// (outside its timing).
Run inwove(const Style& s, const std::string& name) {
    return {name, bin("inwove"), {"-input", s.dir + "/out/max", s.dir + "/repacked.sty"}, s.dir};
}

// inwove of the same files into slot 0 of an existing style file, a copy of the packed style made
// before each run (outside its timing): the usual packing of an edited style, which keeps the
// earlier file as backup and syncs the work copy, the file and its folder.
Run inwoveslot0(const Style& s, const std::string& name) {
    return {name, bin("inwove"), {"-input", s.dir + "/out/max", s.dir + "/existing.sty", "0"}, s.dir};
}

// The folder an outwove run writes into.
std::string outputfolder(const Run& r) {
    return fs::path(r.args[1]).parent_path().string();
}

const char* verdict(bool met) {
    return met ? "met" : "NOT met";
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 41;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(1, std::atoi(argv[i] + 9));

    // Scale 4 is the maximal style; 1 and 2 give the growth of the packing with the measures.
    const int scales[] = {1, 2, 4};
    std::map<int, Style> styles;
    std::vector<Run> runs;
    for (int scale : scales) {
        Style& s = styles[scale] = makestyle(scale);
        if (!s.ok) {
            std::fprintf(stderr, "bench_style: the style of scale %d could not be packed\n", scale);
            continue;
        }
        // One outwove run leaves the files the other cases need.
        spawnprogram(bin("outwove"), {"-output", s.dir + "/out/max", s.sty}, s.dir);
        const std::string x = "x" + std::to_string(scale);
        if (scale == 4) {
            runs.push_back(outwove(s, "outwove-" + x));
            runs.push_back(writefiles(s, "writefiles-" + x));
            runs.push_back(outwovefresh(s, "outwovefresh-" + x));
            runs.push_back(inwoveslot0(s, "inwoveslot0-" + x));
        }
        runs.push_back(inwove(s, "inwove-" + x));
    }

    // Every run once as a warm-up, then the rounds; odd rounds go through the cases backwards.
    std::map<std::string, std::vector<double>> times;
    for (int round = -1; round < rounds; ++round) {
        for (size_t k = 0; k < runs.size(); ++k) {
            const Run& r = runs[round % 2 != 0 ? runs.size() - 1 - k : k];
            if (r.name.rfind("inwoveslot0", 0) == 0) {
                const std::string existing = r.args[2];
                fs::copy_file(fs::path(existing).parent_path() / "max.sty", existing,
                              fs::copy_options::overwrite_existing);
            } else if (r.name.rfind("inwove", 0) == 0) {
                fs::remove(r.args.back());
            }
            if (r.name.rfind("outwovefresh", 0) == 0)
                for (const auto& entry : fs::directory_iterator(outputfolder(r))) fs::remove(entry.path());
            SpawnResult result = spawnprogram(r.program, r.args, r.dir);
            if (!result.ok) {
                std::fprintf(stderr, "bench_style: %s failed\n", r.name.c_str());
                continue;
            }
            if (round >= 0) times[r.name].push_back(result.seconds * 1e3);
        }
    }
    auto ratio = [&times](const std::string& a, const std::string& b) {
        std::vector<double> r;
        if (times[a].size() != times[b].size()) return spreadof(r);
        for (size_t i = 0; i < times[a].size(); ++i) r.push_back(times[a][i] / times[b][i]);
        return spreadof(r);
    };

    std::printf("\nConsole programs as whole processes, spawned directly: medians of %d interleaved rounds "
                "[middle half] (range)\n",
                rounds);
    for (int scale : scales) {
        const Style& s = styles[scale];
        if (s.ok)
            std::printf("style x%d: %lld bytes, %d measures per main variant\n", scale, (long long)s.bytes,
                        measuresof(0, scale));
    }
    std::printf("| %-30s | %-24s | %-12s | %-30s | %s\n", "case", "ms", "range", "ratio", "ratio range");
    auto row = [&](const std::string& label, const std::string& name, const Spread& r, const std::string& against,
                   const std::string& target) {
        const Spread t = spreadof(times[name]);
        std::printf("| %-30s | %-24s | %-12s | %-30s | %s%s\n", label.c_str(), spreadtext(t).c_str(),
                    rangetext(t).c_str(), r.valid ? (spreadtext(r) + " x " + against).c_str() : "",
                    r.valid ? rangetext(r).c_str() : "", target.c_str());
    };
    if (!times["outwove-x4"].empty() && !times["writefiles-x4"].empty() && !times["inwove-x4"].empty()) {
        const Spread out = ratio("outwove-x4", "writefiles-x4");
        const Spread in = ratio("inwove-x4", "outwove-x4");
        row("outwove, maximal style", "outwove-x4", out, "writefiles",
            std::string("  (target <= 2: ") + verdict(out.median <= 2) + ")");
        row("writefiles, same 36 sizes", "writefiles-x4", Spread{}, "", "");
        if (!times["outwovefresh-x4"].empty())
            row("outwove into an empty folder", "outwovefresh-x4", ratio("outwovefresh-x4", "writefiles-x4"),
                "writefiles", "  (no target: every file synced)");
        row("inwove, maximal style, new file", "inwove-x4", in, "outwove", "  (no target)");
        if (!times["inwoveslot0-x4"].empty()) {
            const Spread slot0 = ratio("inwoveslot0-x4", "outwove-x4");
            row("inwove, maximal style, slot 0", "inwoveslot0-x4", slot0, "outwove",
                std::string("  (target <= 1.6: ") + verdict(slot0.median <= 1.6) + ")");
        }
    }
    if (!times["inwove-x1"].empty()) {
        for (int scale : scales) {
            const std::string name = "inwove-x" + std::to_string(scale);
            if (times[name].empty()) continue;
            const Spread r = ratio(name, "inwove-x1");
            const double bound = double(scale) * scale;
            char target[96];
            std::snprintf(target, sizeof target, "  (quadratic bound %.0f: %s)", bound, verdict(r.median <= bound));
            row("inwove, x" + std::to_string(scale) + " measures per list", name, r, "x1", target);
        }
    }
    return 0;
}
