#pragma once
// The first pass of the note-length tool: reads a file in time order (events/EventList.h) and keeps
// the complete notes of the enabled channels, per track, to compute their new stop times. Every track
// is collected, however many the file has.
//
// Nothing is printed: reading errors, the notes without a partner and running out of memory are
// kept in messages() (English texts); running out of memory also ends the reading.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "base/MessageList.h"
#include "events/EventList.h"
#include "events/NoteEvent.h"

class NoteCollector : public EventList {
public:
    static constexpr int channels = 16;
    using Notes = std::vector<std::unique_ptr<NoteEvent>>;

    explicit NoteCollector(const char* path);

    // Only notes at least minlength_ and at most maxlength_ units long are changed.
    int64_t minlength_ = 0;
    int64_t maxlength_ = std::numeric_limits<int32_t>::max();
    // Per channel 0 to 15: its notes are collected.
    std::array<bool, channels> channelenabled_;

    // The notes of a track (numbered from 1), in order of their start, or of their stop after
    // sortbystop(); empty for a track without collected notes.
    const Notes& notes(int track) const;

    // New stop = start + max(length x p / 100, 1) for the notes within the length range; nothing
    // when p is 100 or below 1.
    void scalepercent(int p);
    // New stop = start + (length + n, or 1 when that is not positive) for the notes within the range;
    // nothing when n is 0.
    void addincrement(int n);
    // Orders each track's notes by stop time; notes stopping together keep the order of their start.
    void sortbystop();

    const MessageList& messages() const { return messages_; }

    void output(MidiEvent* event) override;
    void unmatchedstop(NoteEvent* note) override;
    void unstopped() override;
    void outofmemory() override;
    void error(const char* message) override;
    void warning(const char* message) override;

private:
    bool inrange(const NoteEvent& note) const;
    void setlength(NoteEvent& note, int64_t length);

    std::vector<Notes> tracks_;
    MessageList messages_;
};
