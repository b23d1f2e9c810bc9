/*
 * Builds small MIDI files, gets the demo style's variant files from outwove, and reads rendered
 * WAV files back. The builder calls only append to one event list, in whatever order the test
 * makes them. Writing then splits that list by chunk, sorts each part by unit and turns absolute
 * units into the time steps the writer takes. On the way back, readwav loads the file whole and
 * walks its chunks, and level measures loudness on the samples it leaves.
 */
#include "support/PlayerFiles.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "midi/MidiWriter.h"
#include "support/ProgramRun.h"

SmallMidi& SmallMidi::tempo(uint32_t unit, uint32_t microsecondsperbeat) {
    events_.push_back(Placed{0, unit, 1, {}, static_cast<int>(microsecondsperbeat)});
    return *this;
}

SmallMidi& SmallMidi::meter(uint32_t unit, int numerator, int denominator) {
    events_.push_back(Placed{0, unit, 2, {}, numerator, denominator});
    return *this;
}

SmallMidi& SmallMidi::key(uint32_t unit, int sharpsflats, bool minor) {
    events_.push_back(Placed{0, unit, 3, {}, sharpsflats, minor ? 1 : 0});
    return *this;
}

SmallMidi& SmallMidi::text(int chunk, uint32_t unit, int type, const std::string& text) {
    events_.push_back(Placed{chunk, unit, 4, std::vector<uint8_t>(text.begin(), text.end()), type});
    return *this;
}

SmallMidi& SmallMidi::event(int chunk, uint32_t unit, std::vector<uint8_t> bytes) {
    events_.push_back(Placed{chunk, unit, 0, std::move(bytes)});
    return *this;
}

// The channel is or-ed into the status byte, so it must lie in 0 to 15: channel 9 gives 0x99 and
// 0x89. A repeated key should be added in time order, so that the first note's end precedes the
// next start at the same unit.
SmallMidi& SmallMidi::note(int chunk, int channel, uint32_t unit, uint32_t length, int key, int velocity) {
    event(chunk, unit, {uint8_t(0x90 | channel), uint8_t(key), uint8_t(velocity)});
    return event(chunk, unit + length, {uint8_t(0x80 | channel), uint8_t(key), 0});
}

bool SmallMidi::write(const std::string& path) const {
    // Chunk 0 is written even without events, and a gap in the chunk numbers becomes an empty
    // track: events in 0 and 2 alone give three.
    int chunks = 1;
    for (const Placed& e : events_) chunks = std::max(chunks, e.chunk + 1);
    MidiWriter w(path.c_str());
    if (!w.stream()) return false;
    w.writeheader(1, chunks, division_);
    for (int chunk = 0; chunk < chunks; ++chunk) {
        std::vector<Placed> mine;
        for (const Placed& e : events_)
            if (e.chunk == chunk) mine.push_back(e);
        // A plain sort could swap events of one unit, such as a note-off and the next note-on of
        // the same key.
        std::stable_sort(mine.begin(), mine.end(), [](const Placed& a, const Placed& b) { return a.unit < b.unit; });
        w.newtrack();
        for (const Placed& e : mine) {
            // Units 0, 96 and 600 become steps 0, 96 and 504. The sort keeps this unsigned
            // difference from wrapping.
            w.addtime(e.unit - w.abstime);
            switch (e.kind) {
                case 0:
                    // The status byte travels apart from its data, so bytes must hold at least
                    // one: a note-on passes a length of 2.
                    w.rawevent(e.bytes[0], static_cast<int32_t>(e.bytes.size() - 1), e.bytes.data() + 1);
                    break;
                case 1:
                    w.tempo(static_cast<uint32_t>(e.a));
                    break;
                case 2:
                    w.timesignature(e.a, e.b, 24, 8);
                    break;
                case 3:
                    w.keysignature(e.a, e.b);
                    break;
                default:
                    w.text(e.a, static_cast<int32_t>(e.bytes.size()), e.bytes.data());
                    break;
            }
        }
        w.endtrack();
    }
    return w.finish();
}

// The relative output name lands in dir because outwove runs there. An empty string means it
// failed.
std::string demovariants(const std::string& dir) {
    const ProgramRun run =
        runprogram("outwove", {"-midi", "gm", "-output", "g_", std::string(RESOURCE_DIR) + "/demo.sty"}, dir);
    return run.status == 0 ? dir + "/g_" : std::string();
}

namespace {

// Little-endian, built from the highest byte down: 10 27 00 00 gives 0x2710, or 10000. The cast
// keeps bytes from 0x80 up from being sign-extended. The caller makes sure that n bytes, at most
// 4, are there.
uint32_t le(const std::string& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

// The whole file in one read: rendered files are megabytes long.
std::string wholefile(const std::string& path) {
    // Opened at its end, the file tells its size; hence the seek back before reading.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string bytes(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return in ? bytes : std::string();
}

}  // namespace

// After a failure the format fields may be filled in, but there are no samples.
bool readwav(const std::string& path, Wav& out) {
    out = Wav();
    const std::string b = wholefile(path);
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return false;
    // The RIFF size leaves out its own first 8 bytes, so a file of 44 bytes must say 36. A
    // truncated file fails here.
    if (le(b, 4, 4) + 8 != b.size()) return false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const size_t size = le(b, at + 4, 4);
        const size_t body = at + 8;
        if (body + size > b.size()) return false;
        if (id == "fmt " && size >= 16) {
            if (le(b, body, 2) != 1) return false;
            out.channels = static_cast<int>(le(b, body + 2, 2));
            out.rate = static_cast<int>(le(b, body + 4, 4));
            out.bits = static_cast<int>(le(b, body + 14, 2));
        } else if (id == "data") {
            // The format chunk has to come before the data: without it bits is still 0.
            if (out.bits != 16 || out.channels == 0) return false;
            out.samples.resize(size / 2);
            for (size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = static_cast<int16_t>(le(b, body + 2 * i, 2));
            return true;
        }
        // Chunk bodies are padded to an even length: one of 5 bytes takes 6.
        at = body + size + (size & 1);
    }
    return false;
}

// An empty range, or a Wav without channels, gives 0 and so never divides by zero. With two
// channels, frames 10 to 12 are samples 20 to 23.
double Wav::level(size_t from, size_t to) const {
    to = std::min(to, frames());
    if (from >= to) return 0;
    double sum = 0;
    const auto c = static_cast<size_t>(channels);
    for (size_t i = from * c; i < to * c; ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double((to - from) * c));
}
