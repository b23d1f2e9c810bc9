#pragma once
// The arranger's player: plays a style's variations on a song clock, moving the Bass and Accompaniment
// tracks to the chord in force and leaving Drum and Perc as recorded. It knows no clock of its own:
// advance() renders the messages up to a tick, and a chord change or a section start takes effect at
// the tick reached (now()). The chart renderer drives it with planned ticks, the live player with the
// ticks of its clock; both hear the same.
//
// A section keeps its place in its loop: the variant playing is at (now - section start) modulo its
// length, also when a chord change brings in another chord variation. At a chord change every sounding
// Bass and Accompaniment note is released and, when its track's retrigger is on, struck again at its
// new pitch for the rest of its length. "N.C." (no chord) plays Drum and Perc only, on the chord
// variation of the chord before.
//
// Not thread-safe: one thread drives it.

#include <cstdint>
#include <optional>
#include <vector>

#include "arranger/ArrangerStyle.h"
#include "arranger/Chord.h"
#include "player/VariantSequence.h"

class Arranger {
public:
    // Borrows the style, which must outlive the arranger.
    Arranger(const ArrangerStyle& style, int tempo);

    // The sound set-up of every track, at now().
    void setup(std::vector<TimedMessage>& out);
    // Starts a variation at now(), at the first measure of its loop; Bass and Accompaniment notes still
    // sounding are released, Drum and Perc notes run on. A track whose sound a program event of the
    // section before changed gets its own sound back.
    void startsection(int variation, std::vector<TimedMessage>& out);
    // The chord from now() on; nullopt for "N.C.". The same chord again changes nothing.
    void setchord(const std::optional<Chord>& chord, std::vector<TimedMessage>& out);
    // Renders every message before `until` and moves now() there.
    void advance(uint32_t until, std::vector<TimedMessage>& out);
    // Releases every note still sounding, at now().
    void finish(std::vector<TimedMessage>& out);

    uint32_t now() const { return now_; }
    int section() const { return section_; }
    uint32_t sectionstart() const { return sectionstart_; }
    const std::optional<Chord>& chord() const { return chord_; }
    // The chord variation playing.
    int chordvariation() const { return playing_; }
    int tempo() const { return tempo_; }
    // The microsecond of a tick at the arranger's tempo.
    uint64_t microsecondof(uint32_t tick) const;
    // The tick of a microsecond (rounded down).
    uint32_t tickof(uint64_t microsecond) const;

    // The measures of a variation's bars: the grid of its reference variant; empty when it has none.
    const std::vector<GridMeasure>& measuresof(int variation) const;
    // The first bar line of the current section at or after `tick`.
    uint32_t nextbarline(uint32_t tick) const;

private:
    struct Sounding {
        int track;
        int original;  // the recorded key
        int key;       // the key sent
        int velocity;
        uint32_t end;  // song tick
        Chord source;
    };
    void put(uint32_t tick, std::initializer_list<uint8_t> bytes, std::vector<TimedMessage>& out) const;
    void put(uint32_t tick, const std::vector<uint8_t>& bytes, std::vector<TimedMessage>& out) const;
    void release(uint32_t tick, const Sounding& note, std::vector<TimedMessage>& out) const;
    // Renders the current variant from now_ to `until` within one pass of its loop.
    void renderpiece(uint32_t until, std::vector<TimedMessage>& out);
    void choosevariant();
    bool moves(int track) const;
    int moved(int track, int key, const Chord& source) const;

    const ArrangerStyle& style_;
    int tempo_;
    uint32_t now_ = 0;
    int section_ = 0;
    uint32_t sectionstart_ = 0;
    int playing_ = 0;  // chord variation
    std::optional<Chord> chord_;
    int lastchordtype_ = 0;
    std::vector<Sounding> sounding_;
    std::array<bool, styletracks> programchanged_{};
};
