// Speed of a style library:
// - styleinfo -catalog over 10,000 generated style files in nested folders, a quarter of them damaged
//   (truncated, a damaged head, no style at all, an invalid event), on all cores, beside the same
//   catalogue on one core (-threads 1) and beside a shell loop that runs styleinfo once per file, as a
//   user without the catalogue would; each as a whole process, spawned directly and timed to its exit;
// - the catalogue's peak memory over a quarter of the files and over all of them: it is to follow the
//   largest file, not the number of files;
// - how soon a slot plays when played straight from its style file: from the call that loads Var1 CV1
//   of the demo's slot (converted in memory, nothing written) to the first message the player sends;
// - how soon the desktop program's library has its first row of the 10,000 files: from the start of the
//   reading (finding the files included) to the first row, plus the 40 ms at which the window takes rows.
// The corpus is generated here from the demo style: each file gets its own name, tempo and notes, so
// most slots differ in content. The programs run in interleaved rounds (Rounds.h); figures are medians
// over the rounds with their spread. --rounds=N and --files=N change the rounds and the corpus.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/Rounds.h"
#include "player/LoopPlayer.h"
#include "player/VariantSequence.h"
#include "report/StyleCatalog.h"
#include "style/StyleEvent.h"
#include "style/StyleHeader.h"
#include "style/StyleReader.h"
#include "vocabulary/StyleVocabulary.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes readbytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writebytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// Where the demo's slot 0 lies and where its Var1 CV1 Drum track's notes are, to vary them per file.
struct Template {
    Bytes bytes;
    size_t header = 0;
    std::vector<size_t> notes;  // offsets of note events in the file
};

bool maketemplate(const std::string& demo, Template& t) {
    t.bytes = readbytes(demo);
    StyleReader reader;
    if (!reader.open(demo, 0, 0, 0) || !reader.read()) return false;
    t.header = size_t(reader.styleoffset());
    const auto& offsets = reader.header().offsettable;
    // The data of every variant's tracks and of the patterns, in the order the offset table gives them.
    size_t from = offsets[0];
    for (int entry = 1; entry < styleoffsetentries; ++entry) {
        const size_t to = offsets[entry];
        if (to <= from) continue;
        for (size_t at = from; at + 4 <= to; at += 4)
            if (StyleEvent(&t.bytes[t.header + at]).isnote()) t.notes.push_back(t.header + at);
        from = to;
    }
    return !t.notes.empty();
}

enum class Damage { none, truncated, head, nostyle, invalidevent };

// File n of the corpus: its own name, tempo and notes; every fourth damaged in one of four ways.
Bytes corpusfile(const Template& t, int n, Damage damage) {
    Bytes b = t.bytes;
    char name[11];
    std::snprintf(name, sizeof name, "Style%05d", n % 100000);
    std::memcpy(&b[t.header + StyleHeader::nameoffset], name, 10);
    b[t.header + StyleHeader::tempooffset] = uint8_t(40 + n % 150);
    for (size_t k = 0; k < t.notes.size(); k += 7) {
        uint8_t& key = b[t.notes[k] + 3];
        key = uint8_t((((36 + (n + int(k)) % 48) << 1) | (key & 1)));
    }
    switch (damage) {
        case Damage::none:
            break;
        case Damage::truncated:
            b.resize(b.size() * 3 / 5);
            break;
        case Damage::head:
            b[24] = 0xF0;  // the size directory lies outside the file
            b[25] = 0xFF;
            break;
        case Damage::nostyle:
            b.assign(b.size() / 3, uint8_t('x'));
            break;
        case Damage::invalidevent:
            b[t.notes[t.notes.size() / 2] + 1] = 0x05;  // command 0x00 does not exist
            break;
    }
    return b;
}

// 10 folders of 10 folders, the files spread over them.
std::string corpuspath(const std::string& root, int n) {
    return root + "/set" + std::to_string(n % 10) + "/disk" + std::to_string((n / 10) % 10) + "/s" + std::to_string(n) +
           ".sty";
}

bool makecorpus(const Template& t, const std::string& root, int files) {
    fs::remove_all(root);
    for (int n = 0; n < files; ++n) {
        const std::string path = corpuspath(root, n);
        fs::create_directories(fs::path(path).parent_path());
        const Damage damage = n % 4 != 3 ? Damage::none : static_cast<Damage>(1 + (n / 4) % 4);
        if (!writebytes(path, corpusfile(t, n, damage))) return false;
    }
    return true;
}

// Records when the first message came.
class FirstMessage : public MidiOutput {
public:
    void send(const uint8_t*, size_t) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!sent_) {
            at_ = std::chrono::steady_clock::now();
            sent_ = true;
            changed_.notify_all();
        }
    }
    std::chrono::steady_clock::time_point wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return sent_; });
        return at_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool sent_ = false;
    std::chrono::steady_clock::time_point at_;
};

// Milliseconds from loading Var1 CV1 of the slot to the first message sent; -1 when it cannot play.
double slotstart(const std::string& style) {
    const auto start = std::chrono::steady_clock::now();
    VariantSequence sequence;
    MessageList messages;
    if (!sequence.loadslot(style, 0, 0, 0, "gm", messages)) return -1;
    FirstMessage output;
    LoopPlayer player;
    if (!player.start(sequence, output, 1, messages)) return -1;
    const auto first = output.wait();
    player.stop();
    return std::chrono::duration<double, std::milli>(first - start).count();
}

// Milliseconds from the start of a catalogue of the folder, as the desktop program's library starts one
// on its own thread (finding the files, then reading them on all cores), to its first row; the reading is
// stopped there.
double firstrow(const std::string& folder) {
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point first;
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        MessageList messages;
        const std::vector<std::string> found = StyleCatalog::findfiles({folder}, messages);
        StyleCatalog catalog;
        catalog.read(
            found, 0,
            [&](const CatalogRow&) {
                first = std::chrono::steady_clock::now();
                stop = true;
                return false;
            },
            &stop);
    });
    reader.join();
    return std::chrono::duration<double, std::milli>(first - start).count();
}

std::string verdict(bool met) {
    return met ? "met" : "NOT met";
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 3;
    int files = 10000;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(1, std::atoi(argv[i] + 9));
        if (std::strncmp(argv[i], "--files=", 8) == 0) files = std::max(8, std::atoi(argv[i] + 8));
    }
    const std::string bin = BENCH_BIN_DIR;
    const std::string styleinfo = bin + "/styleinfo";
    const std::string demo = bin + "/demo.sty";
    const std::string root = std::string(BENCH_TMP_DIR) + "/catalog";
    Template t;
    if (!maketemplate(demo, t)) {
        std::fprintf(stderr, "bench_catalog: %s cannot serve as the corpus's template\n", demo.c_str());
        return 1;
    }
    const std::string all = root + "/all";
    const std::string quarter = root + "/quarter";
    if (!makecorpus(t, all, files) || !makecorpus(t, quarter, files / 4)) {
        std::fprintf(stderr, "bench_catalog: the corpus could not be written\n");
        return 1;
    }
    // The loop a user would write: every file of the tree, one styleinfo each.
    const std::string loop = "find . -type f | while read -r f; do \"" + styleinfo + "\" \"$f\"; done";

    std::vector<double> parallel, single, shell, pervsloop, pervssingle;
    long peakall = 0, peakquarter = 0;
    for (int r = 0; r < rounds; ++r) {
        // The order alternates between rounds, so a machine that speeds up or slows down hits all cases.
        SpawnResult p, s, l;
        auto runparallel = [&] { p = spawnprogram(styleinfo, {"-catalog", ".", "-csv"}, all); };
        auto runsingle = [&] { s = spawnprogram(styleinfo, {"-catalog", ".", "-csv", "-threads", "1"}, all); };
        auto runloop = [&] { l = spawnprogram("/bin/sh", {"-c", loop}, all); };
        if (r % 2 == 0) {
            runparallel();
            runsingle();
            runloop();
        } else {
            runloop();
            runsingle();
            runparallel();
        }
        const SpawnResult q = spawnprogram(styleinfo, {"-catalog", ".", "-csv"}, quarter);
        // The catalogue's exit status is 0 with damaged files: they are rows, not failures. The loop's
        // last styleinfo may fail on a damaged file; its time counts all the same.
        if (!p.ok || !s.ok || !q.ok || l.seconds <= 0) {
            std::fprintf(stderr, "bench_catalog: a run failed\n");
            return 1;
        }
        parallel.push_back(p.seconds * 1000);
        single.push_back(s.seconds * 1000);
        shell.push_back(l.seconds * 1000);
        pervsloop.push_back(l.seconds / p.seconds);
        pervssingle.push_back(s.seconds / p.seconds);
        peakall = std::max(peakall, p.maxrsskb);
        peakquarter = std::max(peakquarter, q.maxrsskb);
    }

    std::vector<double> starts;
    for (int r = 0; r < 50; ++r) {
        const double ms = slotstart(demo);
        if (ms < 0) {
            std::fprintf(stderr, "bench_catalog: the demo's slot cannot be played\n");
            return 1;
        }
        starts.push_back(ms);
    }

    std::vector<double> firsts;
    for (int r = 0; r < 10; ++r) firsts.push_back(firstrow(all));

    const Spread vsloop = spreadof(pervsloop);
    const Spread vssingle = spreadof(pervssingle);
    const Spread start = spreadof(starts);
    std::printf("\nA style library of %d generated style files (a quarter damaged) in 100 nested folders, on %u "
                "cores: medians of %d interleaved rounds [middle half]\n",
                files, std::thread::hardware_concurrency(), rounds);
    std::printf("| %-44s | %-26s |\n", "case", "ms");
    std::printf("| %-44s | %-26s |\n", "styleinfo -catalog, all cores", spreadtext(spreadof(parallel), "%.0f").c_str());
    std::printf("| %-44s | %-26s |\n", "styleinfo -catalog -threads 1", spreadtext(spreadof(single), "%.0f").c_str());
    std::printf("| %-44s | %-26s |\n", "shell loop, styleinfo once per file",
                spreadtext(spreadof(shell), "%.0f").c_str());
    std::printf("catalogue vs shell loop: %s times as fast (target at least 8: %s)\n", spreadtext(vsloop).c_str(),
                verdict(vsloop.median >= 8).c_str());
    std::printf("catalogue on all cores vs one core: %s times as fast (target at least 5: %s)\n",
                spreadtext(vssingle).c_str(), verdict(vssingle.median >= 5).c_str());
    std::printf("catalogue peak memory: %ld KiB over %d files, %ld KiB over %d files (largest file %zu bytes)\n",
                peakquarter, files / 4, peakall, files, t.bytes.size());
    std::printf("playing a slot from its style file, load to first message: %s ms, at most %.2f ms "
                "(target within 20 ms: %s)\n",
                spreadtext(start).c_str(), start.high, verdict(start.high <= 20).c_str());
    // The library takes the rows the reading found every 40 ms: at most that much comes on top.
    const Spread firstspread = spreadof(firsts);
    std::printf("the library's first row of %d files, from the start of the reading: %s ms, at most %.1f ms; "
                "shown within %.1f ms at the latest (target within 500 ms: %s)\n",
                files, spreadtext(firstspread, "%.1f").c_str(), firstspread.high, firstspread.high + 40,
                verdict(firstspread.high + 40 <= 500).c_str());
    fs::remove_all(root);
    return 0;
}
