#pragma once
// Lays out style files byte by byte for tests: file head, name and size directories, the four
// styles with their headers, offset tables, tracks and patterns. Offsets, sizes and addresses are
// computed the way a well-formed file holds them; tests that need a corrupt file patch the built
// bytes afterwards (poke8/poke16, at positions the fixture reports).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "style/StyleHeader.h"
#include "vocabulary/StyleVocabulary.h"

// The 4-byte events of one track or pattern, appended in order. Measure events are numbered
// from 0 automatically; end() closes the track with the number of measures opened so far.
class TrackBytes {
public:
    TrackBytes& measure(int metercode = defaultmetercode);
    TrackBytes& reference(int pattern, int kind = 0xC0, int metercode = defaultmetercode);
    TrackBytes& note(int start, int velocity, int length, int key);
    TrackBytes& control(int offset, int controller, int value);
    TrackBytes& program(int offset, int program, int bank);
    TrackBytes& bend(int offset, int value);
    TrackBytes& pressure(int offset, int value);
    TrackBytes& polypressure(int offset, int key, int value);
    TrackBytes& raw(int b0, int b1, int b2, int b3);
    TrackBytes& end();

    int measures() const { return measures_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    operator const std::vector<uint8_t>&() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    int measures_ = 0;
};

class StyleFixture {
public:
    // Four empty styles (header only) in a file of kind "9".
    StyleFixture();

    // Header fields of a slot; the offset table and the pattern table of patterns given through
    // setpattern are filled in by build().
    StyleHeader& header(int slot) { return slots_[static_cast<size_t>(slot)].header; }
    // Style name of a slot, written into its header and into the name directory.
    void setname(int slot, const std::string& name);
    // Track data of one variant track; also sets the variant's measure count to the larger of
    // its current value and `measures` when that is given (>= 0).
    void settrack(int slot, int variation, int chordvariation, int track, const std::vector<uint8_t>& bytes,
                  int measures = -1);
    void settrack(int slot, int variation, int chordvariation, int track, const TrackBytes& bytes);
    // Pattern data with its pattern table entry.
    void setpattern(int slot, int pattern, const std::vector<uint8_t>& bytes, int metercode, int measures);
    void setpattern(int slot, int pattern, const TrackBytes& bytes, int metercode = defaultmetercode);
    // Byte 4 of the file head: '9' or '<' for style files.
    void setkind(uint8_t kind) { kind_ = kind; }

    std::vector<uint8_t> build() const;
    bool write(const std::string& path) const;

    // Positions inside the built file, for patching.
    size_t styleoffset(int slot) const;
    size_t offsetentryposition(int slot, int entry) const;
    static size_t sizeentryposition(int slot) { return 72 + 6 * static_cast<size_t>(slot); }
    size_t stylesize(int slot) const;

    // False when the position lies outside the bytes.
    static bool poke8(std::vector<uint8_t>& bytes, size_t position, int value);
    static bool poke16(std::vector<uint8_t>& bytes, size_t position, int value);
    static bool writefile(const std::string& path, const std::vector<uint8_t>& bytes);

private:
    struct Slot {
        StyleHeader header = StyleHeader::empty();
        std::array<std::vector<uint8_t>, styletracklists> tracks;
        std::array<std::vector<uint8_t>, stylepatterns> patterns;
    };
    std::vector<uint8_t> buildstyle(int slot) const;

    std::array<Slot, styleslots> slots_;
    uint8_t kind_ = '9';
};

// A MIDI file read back as one text line per event, "<chunk> <time> <event>", chunks counted from
// 1 and times in ticks from the chunk start, e.g. "2 768 noteon 9 60 100", "1 0 text3 Pop",
// "1 0 timesig 3/4 24 8", "1 0 tempo 500000", "1 0 key 3 1", "1 0 sysex 7E 7F 09 01 F7",
// "2 0 control 9 7 100", "2 0 program 9 5", "2 0 bend 9 8192", "2 0 pressure 9 40",
// "2 0 polypressure 9 60 40". The first line is "header <format> <tracks> <division>"; a read
// error adds a line "error <text>". Empty when the file cannot be opened.
std::vector<std::string> dumpmidi(const std::string& path);
// The lines of one chunk of a dump, without the chunk number: "<time> <event>".
std::vector<std::string> chunklines(const std::vector<std::string>& dump, int chunk);
