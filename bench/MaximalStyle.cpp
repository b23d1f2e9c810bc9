/*
 * Writes a synthetic style as MIDI files, one for each pair of variation and chord variation, and
 * has inwove pack them. makestyle() clears the style's folder, then writevariant() gathers the
 * notes of all parts through measure() before it opens a file and writes the tracks. Notes follow
 * from the indices alone, with nothing random, so the same scale gives the same music on each run.
 * The first failure ends the work and leaves ok false in the returned Style.
 */
#include "bench/MaximalStyle.h"

#include <algorithm>
#include <array>
#include <filesystem>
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
    // Semitones above each part's own base key; piano and strings take the first three, bass and
    // guitar all four.
    static const int chords[6][4] = {{0, 4, 7, 12}, {0, 3, 7, 12}, {0, 4, 7, 10},
                                     {0, 3, 7, 10}, {0, 4, 7, 11}, {0, 5, 7, 12}};
    const int* chord = chords[chordvariation % 6];
    // Drum: hats in eighths or sixteenths, kick and snare placed by the kind.
    const int step = kind % 2 == 0 ? ppq / 2 : ppq / 4;
    for (int t = 0; t < bar; t += step) parts[0].push_back({start + t, ppq / 8, 42, (t % ppq) != 0 ? 70 : 92});
    // Kick (36) and snare (38) alternate, an odd kind starting with the snare. The loudest hit is
    // 100 + 3 + 19 = 122, within MIDI's limit of 127.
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
    // Ending 8 ticks early releases the keys before the next measure strikes the same ones again.
    for (int c = 0; c < 3; ++c) parts[4].push_back({start, bar - 8, 67 + chord[c], 64});
    // Twelve steps of a third of a beat would fill the measure; the twelfth stays silent.
    for (int i = 0; i < 11; ++i)
        parts[5].push_back({start + i * (ppq / 3), ppq / 4, 64 + chord[(i + kind) % 4], (i % 2 ? 62 : 76) + salt % 40});
}

}  // namespace

// At scale 4 a main gets 16 measures, the later variations below 8 get 8 and the rest 4.
int measuresof(int variation, int scale) {
    if (variation < mainvariations) return 4 * scale;
    return variation < 8 ? 2 * scale : scale;
}

namespace {

// Even variations step through the kinds by 3, odd ones by 1: variation 0 plays 0, 3, 2, 1 and
// variation 1 plays 1, 2, 3, 0.
bool writevariant(const std::string& path, int variation, int chordvariation, int scale) {
    Parts parts;
    const int measures = measuresof(variation, scale);
    // Four kinds of measure in an order that repeats with a period of 3 or 4.
    for (int m = 0; m < measures; ++m)
        measure(parts, m * bar, (m * (variation % 2 == 0 ? 3 : 1) + variation) % 4, chordvariation,
                variation * stylechordvariations + chordvariation);

    MidiWriter w(path.c_str());
    if (!w.writeok()) return false;
    // The track count includes the leading track without notes, so it must match the newtrack()
    // calls below.
    w.writeheader(1, 1 + styletracks, ppq);
    w.newtrack();
    const std::string name = variantname(variation, chordvariation);
    w.text(3, 9, "Max Style");
    w.text(1, int32_t(name.size()), name.data());
    w.timesignature(4, 4, 24, 8);
    w.tempo(500000);
    // Stretches this track to the full length, since the part tracks end with their last note-off.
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
        // At equal times note-offs (order 0) go before note-ons, so a key struck again is not cut
        // at once; sorted times also keep the differences below from going negative.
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

}  // namespace

std::string bin(const char* program) {
    return std::string(BENCH_BIN_DIR) + "/" + program;
}

Style makestyle(int scale, const std::string& name) {
    Style s;
    s.dir = std::string(BENCH_TMP_DIR) + "/" + name + std::to_string(scale);
    // Files of an earlier run must not be packed along with the new ones.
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
