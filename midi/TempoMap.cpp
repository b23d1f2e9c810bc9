#include "midi/TempoMap.h"

#include <algorithm>
#include <limits>

namespace {

// Units of a signature with no positive measure length: its measure only ends at the next entry.
constexpr int64_t endlessmeasure = std::numeric_limits<int64_t>::max() / 4;
constexpr int32_t microsecondsperminute = 60000000;

std::FILE* orstdout(std::FILE* out) {
    return out != nullptr ? out : stdout;
}

}  // namespace

namespace {

// These events carry nothing the map needs; raw routing spares their decoding, and the tracks'
// channels are of no use either.
constexpr int32_t mapflags = MidiFile::rawpolyaftertouch | MidiFile::rawcontrol | MidiFile::rawchannelpressure |
                             MidiFile::rawpitchbend | MidiFile::nochannelscan;

}  // namespace

TempoMap::TempoMap(const char* path, std::FILE* stream) : DirectDecoding(path, stream, readwhole) {
    flags = mapflags;
}

TempoMap::TempoMap(const char* path, const BufferedFile& from) : DirectDecoding(nullptr, nullptr, readwhole) {
    openfrom(path, from);
    flags = mapflags;
}

TempoMap::~TempoMap() = default;

void TempoMap::starttrack(int track, int32_t, int) {
    if (!alltracks && track > 1) trackdone = true;
}

void TempoMap::endtrack(int) {
    lastunit_ = std::max(lastunit_, time);
    lastms_ = std::max(lastms_, mstime);
}

void TempoMap::tempo(uint32_t value) {
    tempos.push_back(TempoEntry{time, value});
}

void TempoMap::timesignature(int numerator, int denominator, int, int) {
    timesignatures.push_back(TimeSignatureEntry{time, numerator, denominator});
    runsbuilt_ = false;
}

const TempoMap::TempoEntry* TempoMap::tempoat(int i) const {
    return i >= 0 && i < tempocount() ? &tempos[static_cast<size_t>(i)] : nullptr;
}

const TempoMap::TimeSignatureEntry* TempoMap::timesignatureat(int i) const {
    return i >= 0 && i < timesignaturecount() ? &timesignatures[static_cast<size_t>(i)] : nullptr;
}

int32_t TempoMap::unitspermeasure(int32_t numerator, int32_t denominator) const {
    if (denominator <= 0) return 0;
    int64_t units = int64_t(numerator) * unitsperbeat_ * 4 / denominator;
    if (units <= 0) return 0;
    return units > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                       : static_cast<int32_t>(units);
}

// One walk over the signature entries, as the measure-by-measure definition goes, records where each
// run of one signature starts (unit and measure number) and how far the runs up to it reach; a run
// ends at the next entry, which cuts a measure that is still running there. The queries then search these runs
// (logarithmic in the entries) instead of walking. Entries out of order (several tracks collected) make runs that go
// backwards: such a run holds one measure that ends before it starts, so no unit lies in it.
const std::vector<TempoMap::Run>& TempoMap::runs() const {
    if (runsbuilt_ && runsdivision_ == unitsperbeat_) return runs_;
    runs_.clear();
    int64_t start = 0;
    int64_t count = 0;
    int32_t num = 4;
    int32_t den = 4;
    int64_t reach = -1;
    size_t i = 0;
    for (;;) {
        for (; i < timesignatures.size() && timesignatures[i].unit == start; ++i) {
            num = timesignatures[i].numerator;
            den = timesignatures[i].denominator;
        }
        Run run{start, count, num, den, unitspermeasure(num, den), 0};
        if (i == timesignatures.size()) {
            run.reach = endlessmeasure;
            runs_.push_back(run);
            break;
        }
        const int64_t next = timesignatures[i].unit;
        if (next > start) {
            reach = std::max(reach, next);
            count += run.length > 0 ? (next - start + run.length - 1) / run.length : 1;
        } else {
            ++count;
        }
        run.reach = reach;
        runs_.push_back(run);
        start = next;
    }
    runsbuilt_ = true;
    runsdivision_ = unitsperbeat_;
    return runs_;
}

uint32_t TempoMap::measureat(uint32_t unit, int32_t* measure, int32_t* numerator, int32_t* denominator) const {
    const std::vector<Run>& all = runs();
    // The first run that reaches past unit holds it: every run before ended at or before it.
    const auto found = std::upper_bound(all.begin(), all.end(), int64_t(unit),
                                        [](int64_t u, const Run& run) { return u < run.reach; });
    const Run& run = found != all.end() ? *found : all.back();
    int64_t start = run.start;
    int64_t count = run.count;
    if (run.length > 0 && unit >= start) {
        const int64_t whole = (int64_t(unit) - start) / run.length;
        start += whole * run.length;
        count += whole;
    }
    if (measure != nullptr)
        *measure = static_cast<int32_t>(std::min<int64_t>(count, std::numeric_limits<int32_t>::max()));
    if (numerator != nullptr) *numerator = run.numerator;
    if (denominator != nullptr) *denominator = run.denominator;
    return static_cast<uint32_t>(start);
}

int32_t TempoMap::measureof(uint32_t unit) const {
    int32_t measure = 0;
    measureat(unit, &measure, nullptr, nullptr);
    return measure;
}

uint32_t TempoMap::measurestart(int32_t measure) const {
    if (measure <= 0) return 0;
    const std::vector<Run>& all = runs();
    // The last run that starts at or before the measure's number holds it.
    const auto after = std::upper_bound(all.begin(), all.end(), int64_t(measure),
                                        [](int64_t m, const Run& run) { return m < run.count; });
    const Run& run = *(after - 1);
    int64_t start = run.start;
    // A run without measure length holds one measure; the last such run is endless, and later
    // measures do not exist: they stay at its start.
    if (run.length > 0) start += (int64_t(measure) - run.count) * run.length;
    return static_cast<uint32_t>(std::min<int64_t>(start, std::numeric_limits<uint32_t>::max()));
}

int32_t TempoMap::measurelength(int32_t measure) const {
    int32_t num = 4;
    int32_t den = 4;
    measureat(measurestart(measure), nullptr, &num, &den);
    return unitspermeasure(num, den);
}

void TempoMap::listtempos(std::FILE* out) {
    out = orstdout(out);
    std::fprintf(out, "tempo changes of %s:\n", path.c_str());
    for (const TempoEntry& t : tempos) {
        long bpm = t.msperbeat > 0 ? long(microsecondsperminute / t.msperbeat) : 0;
        std::fprintf(out, "U%04ld   beats/min:%ld    microsec/beat:%lu\n", long(t.unit), bpm,
                     static_cast<unsigned long>(t.msperbeat));
    }
}

void TempoMap::listtimesignatures(std::FILE* out) {
    out = orstdout(out);
    std::fprintf(out, "tempo changes of %s:\n", path.c_str());
    for (const TimeSignatureEntry& s : timesignatures)
        std::fprintf(out, "U%04ld   tact: %d/%d\n", long(s.unit), int(s.numerator), int(s.denominator));
}

void TempoMap::listmeasures(std::FILE* out) {
    out = orstdout(out);
    std::fprintf(out, "measures of %s:\n", path.c_str());
    if (lastunit_ == 0) return;
    for (int32_t m = 0; m >= 0; ++m) {
        uint32_t s = measurestart(m);
        int32_t found = -1;
        int32_t num = 0;
        int32_t den = 0;
        if (measureat(s, &found, &num, &den) != s || found != m) {
            std::fprintf(out, "error: can't get info about measure %d\n", int(m));
            return;
        }
        std::fprintf(out, "M%03d    at unit %lu   tact %d/%d\n", int(m), static_cast<unsigned long>(s), int(num),
                     int(den));
        if (s >= lastunit_) return;
    }
}
