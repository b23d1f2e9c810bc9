#pragma once
// Encodes one variant MIDI file into a StyleBuilder: every event the event collection hands out
// (in time order, notes paired) is cut into measures by a tempo map of the same file and stored as
// a 4-byte style track event, or taken as a style setting (name, tempo, key, chord map, retrigger,
// wrap, tension, the tracks' initial program, volume and pan). Channels 10 to 15 are the six style
// tracks; channel events on other channels are dropped. Lives for one file; the builder is borrowed.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "events/EventList.h"
#include "midi/TempoMap.h"
#include "vocabulary/StyleVocabulary.h"

class StyleBuilder;
class NoteEvent;

class StyleEncoder : public EventList {
public:
    StyleEncoder(const std::string& filename, StyleBuilder& builder, int variation, int chordvariation);
    ~StyleEncoder() override;

    // True when the file could be opened and its tempo map read, so read() may encode it.
    bool ready() const { return tempomap_ != nullptr && tempomapread_; }
    const TempoMap* tempomap() const { return tempomap_.get(); }

    // Measure of a time of the file, and the time's offset from that measure's start in style units.
    // Inline for the measure of the last lookup, which holds most events (they come in time order).
    uint32_t measureof(uint32_t time) const {
        if (known_.valid && time >= known_.start && time < known_.end) return known_.number;
        return findmeasure(time);
    }
    uint32_t unitoffset(uint32_t time, uint32_t measure) const {
        if (known_.valid && measure == known_.number && unitshift_ >= 0)
            return (time >= known_.start ? time - known_.start : 0) >> unitshift_;
        return unitoffsetslow(time, measure);
    }

    // The reader's errors and warnings go to the builder's messages, headed by the file's name.
    void error(const char* message) override;
    void warning(const char* message) override;

    void output(MidiEvent* event) override;
    void queuefull() override;
    void unmatchedstop(NoteEvent* note) override;
    void unstopped() override;
    void endoutput() override;

private:
    // startmeasure and startoffset: measureof() and unitoffset() of the note's start time.
    void addnote(const NoteEvent& note, int track, uint32_t startmeasure, uint32_t startoffset);
    void addtext(int texttype, int track, const std::string& text);

    std::string filename_;
    StyleBuilder& builder_;
    int variation_ = 0;
    int chordvariation_ = 0;
    int variant_ = 0;
    std::array<uint8_t, 16> bankmsb_{};
    std::array<uint8_t, 16> banklsb_{};
    // Notes on channels no style track plays, per channel (0 to 15): they are left out, and said so.
    std::array<uint32_t, 16> droppednotes_{};
    std::unique_ptr<TempoMap> tempomap_;
    bool tempomapread_ = false;
    // measureof() and unitoffset() through the tempo map.
    uint32_t findmeasure(uint32_t time) const;
    uint32_t unitoffsetslow(uint32_t time, uint32_t measure) const;

    // When the file has styleunitsperbeat << k units per quarter note (variant files have twice as
    // many), k: a time converts to style units by a shift, exactly as by the multiplication and
    // division. Else -1.
    int32_t unitshift_ = -1;
    // The measure of the last lookup: its number and the units [start, end) it covers. Events come
    // in time order, so most lookups fall into it and need no walk over the tempo map.
    struct KnownMeasure {
        bool valid = false;
        uint32_t number = 0;
        uint32_t start = 0;
        uint32_t end = 0;
    };
    mutable KnownMeasure known_;
};
