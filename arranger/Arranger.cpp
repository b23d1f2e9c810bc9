/*
 * Turns a style's looped variants into timed MIDI messages, appended to the vector the caller
 * passes. advance() moves the clock in pieces that each stay inside one pass of the loop and
 * remembers struck notes in sounding_ until their ends come due. setchord() and startsection() act
 * at now_, between two calls of advance(); both rework sounding_ and then leave the choice of
 * variant to choosevariant(). Call setup() before the first advance() so that the tracks have
 * their sounds, and finish() last, because notes may still be waiting in sounding_.
 */
#include "arranger/Arranger.h"

#include <algorithm>

#include "arranger/NoteMover.h"

namespace {

constexpr int firstmovingtrack = 2;  // Bass; Drum and Perc come before it
constexpr uint64_t microsecondsperminute = 60000000;

bool isnoteoff(const TimedMessage& m) {
    return !m.bytes.empty() && ((m.bytes[0] & 0xF0) == 0x80);
}

}  // namespace

Arranger::Arranger(const ArrangerStyle& style, int tempo) : style_(style), tempo_(std::max(tempo, 1)) {}

// Multiplies in 64 bits before dividing, to keep the fraction lost below one microsecond. At tempo
// 120 with 192 ticks to the beat, tick 96 gives 96 * 60000000 / 23040 = 250000. The constructor
// holds tempo_ at 1 or more, so the divisor is not zero.
uint64_t Arranger::microsecondof(uint32_t tick) const {
    return uint64_t(tick) * microsecondsperminute / (uint64_t(tempo_) * variantticksperbeat);
}

// Both conversions round down, so a tick taken there and back can come out one lower: at tempo
// 120, tick 1 becomes 2604 and 2604 becomes tick 0.
uint32_t Arranger::tickof(uint64_t microsecond) const {
    return static_cast<uint32_t>(microsecond * uint64_t(tempo_) * variantticksperbeat / microsecondsperminute);
}

void Arranger::put(uint32_t tick, std::initializer_list<uint8_t> bytes, std::vector<TimedMessage>& out) const {
    out.push_back(TimedMessage{microsecondof(tick), tick, std::vector<uint8_t>(bytes)});
}

void Arranger::put(uint32_t tick, const std::vector<uint8_t>& bytes, std::vector<TimedMessage>& out) const {
    out.push_back(TimedMessage{microsecondof(tick), tick, bytes});
}

void Arranger::release(uint32_t tick, const Sounding& note, std::vector<TimedMessage>& out) const {
    put(tick,
        {static_cast<uint8_t>(0x80 | trackchannel(note.track)), static_cast<uint8_t>(note.key),
         static_cast<uint8_t>(note.velocity)},
        out);
}

bool Arranger::moves(int track) const {
    return track >= firstmovingtrack;
}

int Arranger::moved(int track, int key, const Chord& source) const {
    if (!moves(track) || !chord_) return key;
    return movenote(key, source, *chord_, TrackMoving{track, style_.wrap(track), style_.tension(track)});
}

const std::vector<GridMeasure>& Arranger::measuresof(int variation) const {
    // Static because a reference to it is returned.
    static const std::vector<GridMeasure> none;
    const int reference = style_.referencechordvariation(variation);
    return reference < 0 ? none : style_.variant(variation, reference).grid;
}

// Skips whole passes of the loop, then walks the measures of the pass holding `tick`. With two
// measures of 768 and a section start of 0, tick 1600 skips to 1536 and returns 2304, while tick
// 1536 is itself a bar line and comes back unchanged.
uint32_t Arranger::nextbarline(uint32_t tick) const {
    if (tick <= sectionstart_) return sectionstart_;
    const std::vector<GridMeasure>& grid = measuresof(section_);
    uint32_t length = 0;
    for (const GridMeasure& m : grid) length += m.length;
    if (length == 0) {
        const uint32_t bar = style_.metermeasureticks();
        return sectionstart_ + (tick - sectionstart_ + bar - 1) / bar * bar;
    }
    const uint32_t loops = (tick - sectionstart_) / length;
    uint32_t at = sectionstart_ + loops * length;
    for (const GridMeasure& m : grid) {
        if (at >= tick) return at;
        at += m.length;
    }
    // `tick` lies inside the last measure, so the next line is the start of the following pass.
    return at;
}

void Arranger::setup(std::vector<TimedMessage>& out) {
    for (const auto& message : style_.setup()) put(now_, message, out);
    // The set-up contains each track's own program, so nothing is left to restore.
    programchanged_ = {};
}

void Arranger::choosevariant() {
    const int wanted = style_.chordvariation(section_, lastchordtype_);
    playing_ = style_.playedchordvariation(section_, wanted);
}

void Arranger::startsection(int variation, std::vector<TimedMessage>& out) {
    std::vector<Sounding> kept;
    for (const Sounding& note : sounding_) {
        if (moves(note.track))
            release(now_, note, out);
        else
            kept.push_back(note);
    }
    sounding_ = std::move(kept);
    for (int t = 0; t < styletracks; ++t) {
        if (!programchanged_[static_cast<size_t>(t)]) continue;
        for (const auto& message : style_.trackprogram(t)) put(now_, message, out);
        programchanged_[static_cast<size_t>(t)] = false;
    }
    section_ = variation;
    sectionstart_ = now_;
    choosevariant();
}

void Arranger::setchord(const std::optional<Chord>& chord, std::vector<TimedMessage>& out) {
    if (chord == chord_) return;
    chord_ = chord;
    if (chord_) lastchordtype_ = chord_->type;
    choosevariant();
    // Every note is released before any is struck again, so that a note moved onto the key of another
    // one is not ended by that one's release.
    std::vector<Sounding> kept;
    std::vector<Sounding> struck;
    for (Sounding note : sounding_) {
        if (!moves(note.track)) {
            kept.push_back(note);
            continue;
        }
        release(now_, note, out);
        // A note ending exactly at now_ does arrive here, because advance() holds it back; it is
        // released but not struck.
        if (!chord_ || !style_.retrigger(note.track) || note.end <= now_) continue;
        // Starts from the recorded key and the chord of the variant it came from, not from the key
        // now sounding, so shifts do not add up over several chord changes.
        note.key = moved(note.track, note.original, note.source);
        struck.push_back(note);
    }
    for (const Sounding& note : struck) {
        put(now_,
            {static_cast<uint8_t>(0x90 | trackchannel(note.track)), static_cast<uint8_t>(note.key),
             static_cast<uint8_t>(note.velocity)},
            out);
        kept.push_back(note);
    }
    sounding_ = std::move(kept);
}

// With a loop of 768, a section start of 0, now_ at 700 and `until` at 800, the first call covers
// loop ticks 700 to 768 and the second 0 to 32.
void Arranger::renderpiece(uint32_t until, std::vector<TimedMessage>& out) {
    const LoopVariant& variant = style_.variant(section_, playing_);
    // The clock must move even in silence, or advance() would never finish.
    if (variant.length == 0) {
        now_ = until;
        return;
    }
    const uint32_t position = (now_ - sectionstart_) % variant.length;
    // Added in 64 bits so that the sum cannot wrap near the top of the tick range.
    const uint32_t end = std::min<uint64_t>(until, uint64_t(now_) + (variant.length - position));
    const uint32_t last = position + (end - now_);  // the piece covers [position, last) of the loop
    const Chord source = style_.sourcechord(section_, playing_);
    for (int t = 0; t < styletracks; ++t) {
        const LoopTrack& track = variant.tracks[static_cast<size_t>(t)];
        const uint8_t channel = static_cast<uint8_t>(trackchannel(t));
        for (const TrackMessage& m : track.controls) {
            if (m.time < position || m.time >= last) continue;
            const bool shortmessage = (m.status & 0xF0) == 0xC0 || (m.status & 0xF0) == 0xD0;
            if ((m.status & 0xF0) == 0xC0) programchanged_[static_cast<size_t>(t)] = true;
            std::vector<uint8_t> bytes = {m.status, m.data[0]};
            if (!shortmessage) bytes.push_back(m.data[1]);
            put(now_ + (m.time - position), bytes, out);
        }
        // The controls above have already gone out. Notes skipped here never enter sounding_, so a
        // chord arriving in the middle of one does not strike it.
        if (moves(t) && !chord_) continue;  // N.C.: the Bass and Accompaniment rest
        const auto first = std::lower_bound(track.notes.begin(), track.notes.end(), position,
                                            [](const LoopNote& n, uint32_t at) { return n.start < at; });
        for (auto n = first; n != track.notes.end() && n->start < last; ++n) {
            if (n->end <= n->start) continue;  // nothing to hear, and its note-off would come first
            const uint32_t at = now_ + (n->start - position);
            // The source chord travels with the note, since another chord variation may be playing
            // when setchord() moves it.
            Sounding note{t, n->key, moved(t, n->key, source), n->velocity, at + (n->end - n->start), source};
            put(at, {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(note.key), n->velocity}, out);
            sounding_.push_back(note);
        }
    }
    now_ = end;
}

void Arranger::advance(uint32_t until, std::vector<TimedMessage>& out) {
    // Only messages from here on are sorted; those setchord() or startsection() appended earlier
    // stay in front.
    const size_t first = out.size();
    while (now_ < until) renderpiece(until, out);
    // Note-offs before `until`, in the order their notes began; one at `until` waits, so that a chord
    // change there finds the note ended and does not strike it again.
    std::vector<Sounding> kept;
    for (const Sounding& note : sounding_) {
        if (note.end < until)
            release(note.end, note, out);
        else
            kept.push_back(note);
    }
    sounding_ = std::move(kept);
    // In time order; at one tick note-offs first, so that a note struck again on the same key sounds.
    std::stable_sort(out.begin() + static_cast<long>(first), out.end(),
                     [](const TimedMessage& a, const TimedMessage& b) {
                         // The sort is stable, so a track's controls, written before its notes,
                         // stay ahead of a note-on at the same tick.
                         if (a.unit != b.unit) return a.unit < b.unit;
                         return isnoteoff(a) && !isnoteoff(b);
                     });
}

void Arranger::finish(std::vector<TimedMessage>& out) {
    for (const Sounding& note : sounding_) release(now_, note, out);
    sounding_.clear();
}
