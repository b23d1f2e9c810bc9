// Speed of the arranger against its targets:
// - live: from a chord arriving on the input (its last key) to the first moved note sent, at most 2 ms at
//   the 99th percentile; the player's timing error (planned against actual send time) at most 1 ms at the
//   99th percentile over 10,000 messages. The input is injected as the input port hands messages over
//   (receive() from another thread), and the output records the time of every message it is sent.
// - rendering a 3-minute song of the demo style into a WAV file at least 50 times faster than real time,
//   and into a MIDI file in under 50 ms, each from the chart text to the finished file.
// Rendering runs in interleaved rounds (Rounds.h); --rounds=N changes their number (5).

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "arranger/ArrangerStyle.h"
#include "arranger/LiveArranger.h"
#include "arranger/SongFile.h"
#include "arranger/SongPlan.h"
#include "bench/Rounds.h"
#include "keyboard/ResourcePath.h"
#include "player/Synthesizer.h"
#include "player/WavRender.h"

namespace {

using clock = std::chrono::steady_clock;

double microsecondsbetween(clock::time_point a, clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// A style built in memory for the live figures: Var1 CV1, one 4/4 measure; Bass and Acc1 hold a note
// through the measure (retrigger on, so every chord change strikes moved notes at once); Drum, Perc and
// Acc2 strike short notes every 4 ticks, so that the player has a message to send every few
// milliseconds at 240 beats per minute.
ArrangerStyle livestyle() {
    StyleHeader header = StyleHeader::empty();
    header.tempo = 240 - StyleHeader::tempobias;
    header.retrigger = 0x3C;
    header.wrap = {7, 7, 7, 7};
    std::array<LoopVariant, stylevariants> variants;
    LoopVariant& v = variants[0];
    v.length = 768;
    v.grid = {GridMeasure{0, 768, 0, 4, 4}};
    v.tracks[2].notes = {LoopNote{0, 768, 36, 100}};
    v.tracks[3].notes = {LoopNote{0, 768, 60, 90}, LoopNote{0, 768, 64, 90}, LoopNote{0, 768, 67, 90}};
    for (int track : {0, 1, 4})
        for (uint32_t t = 0; t < 768; t += 4)
            v.tracks[size_t(track)].notes.push_back(LoopNote{t, t + 2, uint8_t(track == 4 ? 72 : 42), 80});
    ArrangerStyle style;
    style.assign(header, std::move(variants));
    return style;
}

class TimedOutput : public MidiOutput {
public:
    void send(const uint8_t* bytes, size_t length) override {
        const clock::time_point now = clock::now();
        const int kind = bytes[0] & 0xF0;
        const int channel = bytes[0] & 0x0F;
        if (length == 3 && kind == 0x90 && bytes[2] > 0 && channel >= 11 && channel <= 14 && waiting_.load()) {
            firstmoved_ = now;
            waiting_ = false;
        }
    }
    void expectmoved() { waiting_ = true; }
    bool moved() const { return !waiting_.load(); }
    clock::time_point firstmoved() const { return firstmoved_; }

private:
    std::atomic<bool> waiting_{false};
    clock::time_point firstmoved_;
};

// Records planned against actual send time of the messages the player plans itself.
class MeasuredArranger : public LiveArranger {
public:
    using LiveArranger::LiveArranger;
    // Microseconds late (negative: early); the player's thread writes them, the measuring one reads
    // `count` while it runs and the values once the player has stopped.
    std::vector<double> errors = std::vector<double>(10000);
    std::atomic<size_t> count{0};
    std::atomic<bool> measuring{false};

protected:
    void sent(const TimedMessage&, clock::time_point planned) override {
        const size_t n = count.load();
        if (!measuring.load() || n >= errors.size()) return;
        errors[n] = microsecondsbetween(planned, clock::now());
        count = n + 1;
    }
};

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size() - 1) + 0.5))];
}

void receive(LiveArranger& live, uint8_t status, uint8_t key, uint8_t velocity) {
    const uint8_t message[3] = {status, key, velocity};
    live.receive(message, 3);
}

void live() {
    const ArrangerStyle style = livestyle();
    TimedOutput output;
    MeasuredArranger arranger(style, output, LiveSettings{});
    MessageList messages;
    if (!arranger.start(messages)) {
        std::printf("live: %s\n", messages.item(0));
        return;
    }
    const std::vector<std::vector<uint8_t>> chords = {{48, 52, 55}, {45, 48, 52}, {41, 45, 48}, {43, 47, 50, 53}};
    std::vector<double> latencies;
    std::vector<uint8_t> held;
    arranger.measuring = true;
    int change = 0;
    while (arranger.count.load() < arranger.errors.size() || latencies.size() < 1000) {
        for (uint8_t key : held) receive(arranger, 0x80, key, 0);
        const std::vector<uint8_t>& chord = chords[size_t(change++ % int(chords.size()))];
        for (size_t k = 0; k + 1 < chord.size(); ++k) receive(arranger, 0x90, chord[k], 100);
        output.expectmoved();
        const clock::time_point arrived = clock::now();
        receive(arranger, 0x90, chord.back(), 100);
        while (!output.moved() && clock::now() - arrived < std::chrono::milliseconds(50)) std::this_thread::yield();
        // The first chord starts the accompaniment; from then on each is a change.
        if (change > 1) latencies.push_back(output.moved() ? microsecondsbetween(arrived, output.firstmoved()) : 50000);
        held = chord;
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + change % 5));
    }
    arranger.measuring = false;
    arranger.stop();
    std::printf("live (a 240 BPM style, a message every few ms; %zu chord changes, %zu messages):\n", latencies.size(),
                arranger.count.load());
    std::printf(
        "  chord in to first moved note out: median %.0f us, p99 %.0f us, max %.0f us (target p99 <= 2000 us)\n",
        percentile(latencies, 0.5), percentile(latencies, 0.99), percentile(latencies, 1.0));
    std::vector<double> absolute;
    for (double e : arranger.errors) absolute.push_back(std::abs(e));
    std::printf(
        "  timing error, |actual - planned|: median %.0f us, p99 %.0f us, max %.0f us (target p99 <= 1000 us)\n",
        percentile(absolute, 0.5), percentile(absolute, 0.99), percentile(absolute, 1.0));
}

// A song of about three minutes: an Intro, then eight-bar phrases of Var1 to Var4 with a Fill after each,
// and an Ending.
std::string threeminutes() {
    const char* phrases[] = {"C | Am | F | G7 | C | Am | Dm7 | G7", "F | G | Em7 | Am | Dm7 | G7 | C | C",
                             "Am | Am/G | F | E7 | Am | Dm | E7 | Am", "C | C7 | F | Fm6 | C | G7 | C | G7"};
    std::string chart = "Intro1 | C | Am | F | G7";
    for (int p = 0; p < 8; ++p) {
        chart += " | Var" + std::to_string(p % 4 + 1) + " | " + phrases[p % 4];
        chart += " | Fill1 | G7";
    }
    return chart + " | Ending1 | C";
}

void rendering(int rounds) {
    setresourcepath(std::string(BENCH_BIN_DIR) + "/bench");
    ArrangerStyle style;
    MessageList messages;
    if (!style.load(std::string(BENCH_BIN_DIR) + "/demo.sty", 0, "gm", messages)) {
        std::printf("render: demo style: %s\n", messages.item(0));
        return;
    }
    const std::string chart = threeminutes();
    std::unique_ptr<Synthesizer> synthesizer = Synthesizer::create(SynthSettings{}, messages);
    const std::string mid = std::string(BENCH_TMP_DIR) + "/song.mid";
    const std::string wav = std::string(BENCH_TMP_DIR) + "/song.wav";
    std::vector<double> midtimes, wavtimes;
    double songseconds = 0;
    for (int r = 0; r < rounds; ++r) {
        midtimes.push_back(secondsperrun(
            [&] {
                ArrangedSong song;
                MessageList m;
                if (!arrangechart(chart, style, 0, song, m) || !writesongmidi(song, style.name(), mid, m)) std::abort();
                songseconds = double(song.microseconds) / 1e6;
            },
            0.2));
        if (!synthesizer) continue;
        const double start = seconds();
        ArrangedSong song;
        MessageList m;
        if (!arrangechart(chart, style, 0, song, m) ||
            !renderwav(song.messages, song.microseconds, *synthesizer, wav, m))
            std::abort();
        wavtimes.push_back(seconds() - start);
    }
    const Spread midi = spreadof(midtimes);
    std::printf("render a %.0f-second song of the demo style (%d rounds):\n", songseconds, rounds);
    std::printf("  to MIDI: %.2f ms [%.2f-%.2f] (target < 50 ms)\n", midi.median * 1e3, midi.q1 * 1e3, midi.q3 * 1e3);
    if (!synthesizer) {
        std::printf("  to WAV: no synthesizer: %s\n", messages.count() ? messages.item(0) : "");
        return;
    }
    const Spread wavspread = spreadof(wavtimes);
    std::printf("  to WAV: %.2f s [%.2f-%.2f], %.0f x real time (target >= 50 x)\n", wavspread.median, wavspread.q1,
                wavspread.q3, songseconds / wavspread.median);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(1, std::atoi(argv[i] + 9));
    rendering(rounds);
    live();
    return 0;
}
