#pragma once
// One 4-byte event of a style track or pattern: its kind, its fields, and the constructors that
// lay the bytes out. Times are offsets in style units (1/96 quarter) from the measure start,
// 9 bits wide.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "vocabulary/StyleVocabulary.h"

class StyleEvent {
public:
    enum Kind { invalid, note, pitchbend, channelpressure, program, control, polypressure, measure, end };

    // Command nibbles of b1 for the events that are not notes.
    static constexpr int pitchbendcommand = 0x10;
    static constexpr int channelpressurecommand = 0x20;
    static constexpr int programcommand = 0x30;
    static constexpr int controlcommand = 0x40;
    static constexpr int polypressurecommand = 0x50;
    static constexpr int measurecommand = 0x60;
    static constexpr int endcommand = 0x70;
    // Reference kinds of a measure event (b3 bits 6 and 7).
    static constexpr int inlinemeasure = 0x00;
    static constexpr int runstart = 0xC0;
    static constexpr int runcontinued = 0x80;
    // Offsets are 9 bits wide.
    static constexpr int maxoffset = 511;

    StyleEvent() = default;
    StyleEvent(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) : bytes_{b0, b1, b2, b3} {}
    explicit StyleEvent(const uint8_t* four) : bytes_{four[0], four[1], four[2], four[3]} {}

    const std::array<uint8_t, 4>& bytes() const { return bytes_; }
    uint8_t byte(int i) const { return bytes_[static_cast<size_t>(i & 3)]; }

    Kind kind() const;
    bool isnote() const { return (bytes_[1] & 0x80) != 0; }
    // b1 & 0xF0; for notes this has bit 7 set.
    int command() const { return bytes_[1] & 0xF0; }
    bool ismeasure() const { return !isnote() && command() == measurecommand; }
    bool isend() const { return !isnote() && command() == endcommand; }

    // Timed events: (b1 bit 0) x 256 + b0.
    int offset() const { return ((bytes_[1] & 1) << 8) | bytes_[0]; }
    // Notes.
    int notestart() const { return offset(); }
    int notelength() const { return ((bytes_[3] & 1) << 8) | bytes_[2]; }
    int velocity() const { return bytes_[1] & 0x7E; }
    int key() const { return bytes_[3] >> 1; }
    // Channel events: the two data bytes as stored.
    int data1() const { return bytes_[2]; }
    int data2() const { return bytes_[3]; }
    int bendvalue() const { return bytes_[2] + 128 * bytes_[3]; }
    // Measure events.
    int measureposition() const { return bytes_[0]; }
    int referencekind() const { return bytes_[3] & 0xC0; }
    bool isreference() const { return referencekind() != inlinemeasure; }
    int pattern() const { return bytes_[2]; }
    int metercode() const { return bytes_[3] & 0x3F; }
    // End events: number of measures of the track or pattern.
    int endmeasures() const { return (((bytes_[3] & 3) << 8) | bytes_[2]) + 1; }

    // Velocity is stored rounded down to even; start and length keep their low 9 bits.
    static StyleEvent makenote(int start, int velocity, int length, int key);
    // command is one of the channel commands above; offset keeps its low 9 bits.
    static StyleEvent makechannel(int command, int offset, int data1, int data2);
    static StyleEvent makepitchbend(int offset, int value);
    static StyleEvent makemeasure(int position, int pattern, int referencekind, int metercode);
    static StyleEvent makeend(int measures);

private:
    std::array<uint8_t, 4> bytes_{};
};

// Where a stored note sounds in a variant file, in ticks (two style units each), for a measure that
// spans t0 to s: its note-on when the note starts in this measure, its note-off when it ends in it. A
// note that goes on past the measure has no note-off here; one continued from the measure before has
// no note-on.
struct NoteStrokes {
    bool on = false;
    uint32_t onat = 0;
    bool off = false;
    uint32_t offat = 0;
};
// Inline: the conversion to a variant file asks this for every note.
inline NoteStrokes notestrokes(const StyleEvent& note, uint32_t t0, uint32_t s) {
    // Starts and lengths from 510 units (1020 ticks) on mean "continued" (or unused 511).
    constexpr uint32_t continuedticks = 2 * notecontinued;
    const uint32_t start = 2 * static_cast<uint32_t>(note.notestart());
    const uint32_t len = 2 * static_cast<uint32_t>(note.notelength());
    NoteStrokes strokes;
    if (start < continuedticks && t0 + start < s) {
        strokes.on = true;
        strokes.onat = t0 + start;
    }
    if (len >= continuedticks) return strokes;
    if (start == continuedticks) {
        strokes.off = true;
        strokes.offat = t0 + std::min(len, s - t0);
    } else if (t0 + start <= s) {
        strokes.off = true;
        strokes.offat = t0 + start + std::min(len, s - t0 - start);
    }
    return strokes;
}
