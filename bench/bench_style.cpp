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

#include "bench/MaximalStyle.h"
#include "bench/Rounds.h"
#include "vocabulary/StyleVocabulary.h"

namespace fs = std::filesystem;

namespace {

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
// earlier file as backup and syncs the backup and the style file, each with its folder.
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
        Style& s = styles[scale] = makestyle(scale, "style");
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
