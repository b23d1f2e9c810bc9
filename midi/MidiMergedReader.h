#pragma once
// Reads all track chunks of a MIDI file interleaved in time order, as a sequencer plays them, and
// reports the events through the MidiFile callbacks. Differences to the sequential reader:
// - header() comes once from read(); every starttrack()/endtrack() pair arrives in prepare(), before
//   any event, with channel -1;
// - deltatime() is called once per distinct point in time with the difference to the previous one;
//   events at the same time follow in track order, and within a track in file order;
// - during each callback `track` and `time` hold the event's track and absolute time, and `mstime`
//   the milliseconds from the start of the file with every tempo change applied in time order;
// - a track ends when its chunk is exhausted, not at its end-of-track event;
// - absolute times saturate at the largest 32-bit unit rather than wrap around.
// read() is prepare(), step() until no track has events left, finish(); subclasses may call the steps
// themselves to read piecewise.

#include "midi/MidiFile.h"
#include "midi/TrackQueue.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

class MidiMergedReader : public MidiFile {
public:
    MidiMergedReader(const char* path, std::FILE* stream, int mode);
    ~MidiMergedReader() override;

    // Opens as MidiFile does, then reads the header to size the per-track state.
    bool open(const char* path, std::FILE* stream, int mode) override;
    bool read() override;

    // Reads the header, visits every track chunk and reads its first delta time.
    virtual bool prepare();
    // Delivers every event of the next point in time; false when no track has events left or an
    // event could not be read (then `failed` is set).
    virtual bool step();
    // Reports 100 percent and calls endoffile().
    virtual bool finish();

    // Header messages while the track count is learnt at open time are not reported: read() finds
    // and reports the same faults again.
    void error(const char* message) override;
    void warning(const char* message) override;

    int32_t longesttrack = 0;  // index of the longest chunk, for progress
    int32_t longestlength = 0;

private:
    // What the reader keeps of each track between its events.
    struct TrackState {
        int32_t pos;     // read position of the next event, after its delta
        int32_t end;     // end offset of the chunk
        uint32_t time;   // absolute time of the next event
        int32_t status;  // running status, -1 when none
        bool finished;   // no more events
    };
    std::vector<TrackState> tracks_;

    // The reader decodes from its window (its type says so), as prepare() found.
    bool direct = false;
    // The events of the next point in time, read through peek() or straight from the window.
    template <bool direct>
    bool steptracks();
    void sizetracks();
    // Reports the progress through the longest track, when it reached the next percent.
    void trackprogress(size_t i);
    // The positions of the longest track that give the percent in force: trackprogress() need not be
    // asked there.
    ProgressSpan longestspan_;
    // Every track unread: at offset 0, without events, no running status.
    void resettracks();
    void queuetracks();
    // Track i's place in `pending`: its next event time, or none once finished.
    uint64_t queuekey(size_t i) const {
        return tracks_[i].finished ? TrackQueue::none : TrackQueue::key(tracks_[i].time, i);
    }
    // Track i, on top of `pending`, leaves it when finished or takes its place under its next event time.
    void requeuetop(size_t i) { pending.replacetop(queuekey(i)); }

    // The unfinished tracks by next event time and, among equal times, track number.
    TrackQueue pending;
    bool probing = false;
};
