#pragma once
// The tempo changes and time signatures of a MIDI file, and the measure arithmetic on top of them:
// in which measure a time lies, where a measure starts, how long it is and which signature it has.
// Measures count from 0 and start at unit 0 in 4/4; a time signature takes effect at its unit, and an
// entry inside a measure cuts that measure short there. Only the first track chunk is collected
// unless `alltracks` is set before read().
//
// A signature whose measure length computes to 0 or less (numerator 0, division 0, a denominator too
// large for the division) does not end its measure by length: the measure runs on to the next
// time-signature entry, or to the end of time when none follows. The queries therefore never loop
// without progress and never invent measures.
//
// The whole file is held in memory (readwhole); the caller usually passes the stream it already has
// open on the same file, or the reader that already holds its bytes.

#include "midi/DirectDecoding.h"
#include "midi/MidiFile.h"

#include <cstdint>
#include <cstdio>
#include <vector>

class TempoMap : public DirectDecoding<MidiFile> {
public:
    struct TempoEntry {
        uint32_t unit = 0;                            // when it takes effect
        uint32_t msperbeat = MidiFile::defaulttempo;  // microseconds per quarter note
    };
    struct TimeSignatureEntry {
        uint32_t unit = 0;
        int32_t numerator = 4;
        int32_t denominator = 4;
    };

    TempoMap(const char* path, std::FILE* stream);
    // The same over the stream of another reader of the file, from the bytes it holds of all of it
    // (see BufferedFile::openfrom()), so that the file is read once.
    TempoMap(const char* path, const BufferedFile& from);
    ~TempoMap() override;

    // Diagnostic listings, to out or to the standard output when out is null.
    virtual void listtempos(std::FILE* out);
    virtual void listtimesignatures(std::FILE* out);
    virtual void listmeasures(std::FILE* out);

    // Entry i in file order, or null.
    const TempoEntry* tempoat(int i) const;
    const TimeSignatureEntry* timesignatureat(int i) const;
    int tempocount() const { return static_cast<int>(tempos.size()); }
    int timesignaturecount() const { return static_cast<int>(timesignatures.size()); }

    // Largest end time of the tracks read, in units and in milliseconds.
    uint32_t lastunit() const { return lastunit_; }
    uint32_t lastms() const { return lastms_; }

    // numerator * unitsperbeat_ * 4 / denominator, truncated; 0 when that is not a positive length.
    int32_t unitspermeasure(int32_t numerator, int32_t denominator) const;
    // Start unit of the measure holding unit; its number and signature through the out-parameters
    // (each may be null).
    uint32_t measureat(uint32_t unit, int32_t* measure, int32_t* numerator, int32_t* denominator) const;
    int32_t measureof(uint32_t unit) const;
    // Start unit of measure m (0 for m <= 0).
    uint32_t measurestart(int32_t measure) const;
    // Full length of the signature in force at the start of measure m, even when the measure is cut.
    int32_t measurelength(int32_t measure) const;

    bool alltracks = false;  // collect from every track chunk, not only the first

    void starttrack(int track, int32_t length, int channel) override;
    void endtrack(int track) override;
    void tempo(uint32_t msperbeat) override;
    void timesignature(int numerator, int denominator, int clocks, int notated32nds) override;

private:
    // A run of measures of one signature, from a point of the walk over the entries to the next entry.
    struct Run {
        int64_t start;  // unit of its first measure
        int64_t count;  // number of its first measure
        int32_t numerator;
        int32_t denominator;
        int64_t length;  // units per measure; 0: one measure up to the next entry (or endless)
        int64_t reach;   // the farthest unit any run up to this one ends at (endless for the last)
    };
    const std::vector<Run>& runs() const;

    std::vector<TempoEntry> tempos;
    std::vector<TimeSignatureEntry> timesignatures;
    uint32_t lastunit_ = 0;
    uint32_t lastms_ = 0;
    // The runs as last built, and what they were built from.
    mutable std::vector<Run> runs_;
    mutable bool runsbuilt_ = false;  // cleared by every new signature entry
    mutable int32_t runsdivision_ = 0;
};
