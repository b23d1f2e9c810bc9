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

TempoMap::TempoMap(const char* path, std::FILE* stream) : DirectDecoding(path, stream, readwhole) {
    // These events carry nothing the map needs; raw routing spares their decoding.
    flags = rawpolyaftertouch | rawcontrol | rawchannelpressure | rawpitchbend;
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

// Walks measure by measure as the definition says, but crosses runs of whole measures of one signature
// in a single step, so the cost depends on the number of entries, not on the number of measures.
uint32_t TempoMap::measureat(uint32_t unit, int32_t* measure, int32_t* numerator, int32_t* denominator) const {
    int64_t count = 0;
    int32_t num = 4;
    int32_t den = 4;
    int64_t start = 0;
    size_t i = 0;
    while (start <= unit) {
        if (i < timesignatures.size() && timesignatures[i].unit == start) {
            num = timesignatures[i].numerator;
            den = timesignatures[i].denominator;
            ++i;
            continue;
        }
        const bool hasnext = i < timesignatures.size();
        const int64_t next = hasnext ? timesignatures[i].unit : 0;
        const int64_t length = unitspermeasure(num, den);
        int64_t end = endlessmeasure;
        if (length > 0) {
            int64_t whole = (unit - start) / length;  // measures ending at or before unit
            if (hasnext) whole = next > start ? std::min(whole, (next - start) / length) : 0;
            if (whole > 0) {
                start += whole * length;
                count += whole;
                continue;  // the entry may now lie exactly at start
            }
            end = start + length;
        }
        if (hasnext && next < end) end = next;  // the entry cuts this measure
        if (end > unit) break;
        ++count;
        start = end;
    }
    if (measure != nullptr)
        *measure = static_cast<int32_t>(std::min<int64_t>(count, std::numeric_limits<int32_t>::max()));
    if (numerator != nullptr) *numerator = num;
    if (denominator != nullptr) *denominator = den;
    return static_cast<uint32_t>(start);
}

int32_t TempoMap::measureof(uint32_t unit) const {
    int32_t measure = 0;
    measureat(unit, &measure, nullptr, nullptr);
    return measure;
}

uint32_t TempoMap::measurestart(int32_t measure) const {
    if (measure <= 0) return 0;
    int64_t start = 0;
    int64_t j = 0;
    int32_t num = 4;
    int32_t den = 4;
    size_t i = 0;
    while (j < measure) {
        if (i < timesignatures.size() && timesignatures[i].unit == start) {
            num = timesignatures[i].numerator;
            den = timesignatures[i].denominator;
            ++i;
            continue;
        }
        const bool hasnext = i < timesignatures.size();
        const int64_t next = hasnext ? timesignatures[i].unit : 0;
        const int64_t length = unitspermeasure(num, den);
        int64_t end = endlessmeasure;
        if (length > 0) {
            int64_t whole = measure - j;
            if (hasnext) whole = next > start ? std::min(whole, (next - start) / length) : 0;
            if (whole > 0) {
                start += whole * length;
                j += whole;
                continue;
            }
            end = start + length;
        } else if (!hasnext) {
            break;  // an endless last measure: later measures do not exist, stay at its start
        }
        if (hasnext && next < end) end = next;
        ++j;
        start = end;
    }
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
