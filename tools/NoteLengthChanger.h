#pragma once
// "Notenlängen ändern": lengthens or shortens the notes of the enabled channels, by a percentage of
// each note's length or by a number of units, limited to notes whose length lies in a range. A note
// never becomes shorter than one unit and its start never moves.
//
// Two passes over each file: open() first collects the notes with their new stop times
// (tools/NoteCollector.h); the copy then drops the note-offs of the enabled channels as it reads them
// and writes new ones at the new stop times, with the velocity of their note-on. A note whose new
// stop lies beyond the last event of its track lengthens the track.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>

#include "tools/NoteCollector.h"
#include "tools/VariantOperation.h"

class NoteLengthChanger : public VariantOperation {
public:
    struct Settings {
        // New length = length x percent / 100; 0, 100 and negative values change nothing.
        int percent = 0;
        // New length = length + increment; 0 changes nothing.
        int increment = 0;
        int64_t minlength = 0;
        int64_t maxlength = std::numeric_limits<int32_t>::max();
        std::array<bool, midichannels> channelenabled{true, true, true, true, true, true, true, true,
                                                      true, true, true, true, true, true, true, true};
    };

    explicit NoteLengthChanger(const Settings& settings);
    ~NoteLengthChanger() override;

    // Collects the notes of the file first; false when the file does not open or cannot be read
    // (errors() then says why).
    bool open(const char* path, std::FILE* stream, int mode) override;
    bool close() override;

    void starttrack(int track, int32_t length, int channel) override;
    void deltatime(uint32_t units) override;
    void endtrack(int track) override;
    // Also a note-on with velocity 0.
    void noteoff(int channel, int note, int velocity) override;

private:
    bool enabled(int channel) const;
    // Writes the note-off of the next collected note of the track at its stop (or at `reached` when
    // that lies behind), and moves on; `reached` becomes the time written up to.
    void writenextstop(uint64_t& reached);

    Settings settings_;
    std::unique_ptr<NoteCollector> notes_;
    const NoteCollector::Notes* track_ = nullptr;  // the collected notes of the track being copied
    std::size_t next_ = 0;                         // the next of them to stop
};
