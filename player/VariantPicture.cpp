/*
 * Turns MIDI messages or decoded style events into per-track lists of strokes, then joins the
 * strokes into notes with a start and a length. Both sources first set the grid and the length,
 * because pairing stretches unfinished notes to that length. Pairing also needs the strokes of a
 * track in time order: a sequence delivers them so, while those decoded from a style are sorted
 * first. The finished notes are sorted once all tracks are in, and the queries at the end only
 * read the result.
 */
#include "player/VariantPicture.h"

#include <algorithm>
#include <array>
#include <deque>
#include <tuple>

#include "style/StyleReader.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

constexpr int keys = 128;
constexpr uint64_t microsecondsperminute = 60000000;

}  // namespace

void VariantPicture::clear() {
    *this = VariantPicture();
}

bool VariantPicture::load(const std::string& path, MessageList& messages) {
    VariantSequence sequence;
    // A failed load leaves an empty picture rather than the one shown before.
    if (!sequence.load(path, messages)) {
        clear();
        return false;
    }
    fromsequence(sequence);
    return true;
}

void VariantPicture::fromsequence(const VariantSequence& sequence) {
    clear();
    unitsperbeat_ = sequence.unitsperbeat();
    grid_ = sequence.grid();
    length_ = sequence.loopunits();
    microseconds_ = sequence.loopmicroseconds();
    stylename_ = sequence.stylename();
    variantname_ = sequence.variantname();
    keycode_ = sequence.keycode();
    std::array<std::vector<Stroke>, styletracks> strokes;
    uint32_t order = 0;
    for (const TimedMessage& message : sequence.events()) {
        // Note messages have three bytes; the check also keeps the index of the velocity byte
        // valid below.
        if (message.bytes.size() < 3) continue;
        const int kind = message.bytes[0] & 0xF0;
        const int track = channeltrack(message.bytes[0] & 0x0F);
        if (track < 0 || (kind != 0x80 && kind != 0x90)) continue;
        // A note-on of velocity 0 counts as a note-off.
        const bool on = kind == 0x90 && message.bytes[2] > 0;
        strokes[static_cast<size_t>(track)].push_back(
            Stroke{message.unit, order++, on, message.bytes[1] & 0x7F, message.bytes[2] & 0x7F});
    }
    for (int track = 0; track < styletracks; ++track) pair(track, strokes[static_cast<size_t>(track)]);
    std::sort(notes_.begin(), notes_.end(), [](const PictureNote& a, const PictureNote& b) {
        return std::tie(a.start, a.track, a.key, a.length, a.velocity) <
               std::tie(b.start, b.track, b.key, b.length, b.velocity);
    });
}

void VariantPicture::fromstyle(const StyleReader& reader) {
    clear();
    unitsperbeat_ = variantticksperbeat;
    stylename_ = reader.stylename();
    variantname_ = ::variantname(reader.variation(), reader.chordvariation());
    keycode_ = reader.variantkey();
    // The lower bound of 1 avoids a division by zero; a tempo of 120 gives 500000 microseconds per
    // quarter note.
    const uint64_t tempo = microsecondsperminute / static_cast<uint64_t>(std::max(reader.tempo(), 1));

    // The grid as the conductor track of a variant file lays it out: the meters of the first track
    // that has measures, the header's meter where it has none.
    int chosen = -1;
    for (int t = 0; t < styletracks && chosen < 0; ++t)
        if (reader.track(t).measures() > 0) chosen = t;
    // A measure not found in the chosen track keeps the meter of the one before it.
    int inforce = reader.meter();
    uint32_t unit = 0;
    for (int m = 0; m < reader.variantmeasures(); ++m) {
        if (chosen >= 0) {
            const MeasureLocation location = reader.findmeasure(chosen, m);
            if (location.found()) inforce = location.metercode();
        }
        const Meter meter = metersignature(inforce);
        GridMeasure measure;
        measure.unit = unit;
        measure.length = static_cast<uint32_t>(measureticks(meter.numerator, meter.denominator));
        // Computed from the start of the variant, so rounding does not add up over the measures:
        // unit 768 at tempo 120 is 768 * 500000 / 192 = 2000000.
        measure.microsecond = uint64_t(unit) * tempo / variantticksperbeat;
        measure.numerator = meter.numerator;
        measure.denominator = meter.denominator;
        grid_.push_back(measure);
        unit += measure.length;
    }
    length_ = unit;
    microseconds_ = uint64_t(unit) * tempo / variantticksperbeat;

    // The notes of each track, decoded measure by measure as the conversion to a variant file does.
    for (int track = 0; track < styletracks; ++track) {
        std::vector<Stroke> strokes;
        uint32_t order = 0;
        StyleReader::TrackPlay play(reader, track);
        StyleReader::PlayedMeasure measure;
        while (play.next(measure)) {
            for (size_t k = measure.location.event + 1; k < measure.played; ++k) {
                const StyleEvent e = measure.location.block->event(k);
                if (e.kind() != StyleEvent::note) continue;
                const NoteStrokes note = notestrokes(e, measure.start, measure.end);
                // One event can yield a note-on, a note-off, both or neither; `order` numbers only
                // the strokes kept.
                if (note.on) strokes.push_back(Stroke{note.onat, order++, true, e.key(), e.velocity()});
                if (note.off) strokes.push_back(Stroke{note.offat, order++, false, e.key(), e.velocity()});
            }
        }
        // The conversion writes a track's events sorted by time, in decode order among equal times.
        std::sort(strokes.begin(), strokes.end(), [](const Stroke& a, const Stroke& b) {
            // std::sort does not keep equal elements in place, so the decode order has to be part
            // of the comparison.
            return std::tie(a.unit, a.order) < std::tie(b.unit, b.order);
        });
        pair(track, strokes);
    }
    // Comparing all five fields makes the order independent of how the notes were collected.
    std::sort(notes_.begin(), notes_.end(), [](const PictureNote& a, const PictureNote& b) {
        return std::tie(a.start, a.track, a.key, a.length, a.velocity) <
               std::tie(b.start, b.track, b.key, b.length, b.velocity);
    });
}

void VariantPicture::pair(int track, std::vector<Stroke>& strokes) {
    // Indices into notes_, not pointers, because notes_ may reallocate while it grows.
    std::array<std::deque<size_t>, keys> sounding;
    for (const Stroke& stroke : strokes) {
        const auto key = static_cast<size_t>(stroke.key & 0x7F);
        if (stroke.on) {
            sounding[key].push_back(notes_.size());
            notes_.push_back(PictureNote{track, stroke.unit, 0, stroke.key, stroke.velocity});
            continue;
        }
        // Nothing of this key sounds: a note-off at unit 96 becomes a note from 0 to 96, with the
        // note-off's own velocity.
        if (sounding[key].empty()) {
            notes_.push_back(PictureNote{track, 0, stroke.unit, stroke.key, stroke.velocity});
            continue;
        }
        // Note-ons at 0 and 96 with note-offs at 120 and 192 give lengths 120 and 96.
        PictureNote& note = notes_[sounding[key].front()];
        sounding[key].pop_front();
        note.length = stroke.unit - note.start;
    }
    // With a length of 768, a note left sounding from 700 gets 68; one starting at or past the end
    // gets 0, as the unsigned difference would wrap.
    for (auto& waiting : sounding)
        for (size_t index : waiting)
            notes_[index].length = length_ > notes_[index].start ? length_ - notes_[index].start : 0;
}

std::vector<uint32_t> VariantPicture::beats() const {
    std::vector<uint32_t> lines;
    for (const GridMeasure& measure : grid_) {
        const int count = std::max(measure.numerator, 1);
        // Multiplying before dividing spreads any remainder over the beats; a 4/4 measure of 768
        // units starting at 768 gives 768, 960, 1152 and 1344.
        for (int beat = 0; beat < count; ++beat)
            lines.push_back(measure.unit + static_cast<uint32_t>(uint64_t(measure.length) * beat / count));
    }
    // The closing line; an empty picture yields just this one, at 0.
    lines.push_back(length_);
    return lines;
}

// Any negative track means all of them. Without a match, lowest stays 128 and highest -1, so the
// caller must check the result before using them.
bool VariantPicture::keyrange(int track, int& lowest, int& highest) const {
    lowest = keys;
    highest = -1;
    for (const PictureNote& note : notes_) {
        if (track >= 0 && note.track != track) continue;
        lowest = std::min(lowest, note.key);
        highest = std::max(highest, note.key);
    }
    return highest >= 0;
}
