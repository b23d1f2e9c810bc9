/*
 * Turns the events of one variant MIDI file into calls on a StyleBuilder. The constructor reads a
 * tempo map from the bytes the event reader already holds; output() then takes an event, finds its
 * measure and offset through that map, and picks the builder call by the event's type letter.
 * Notes go on through addnote(), texts through addtext(). Bank select values are kept per channel
 * until a program event needs them, and endoutput() closes the variant after the last event.
 * Without a readable tempo map, output() and endoutput() do nothing.
 */
#include "style/StyleEncoder.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "events/AftertouchEvent.h"
#include "events/ControlEvent.h"
#include "events/HeaderEvent.h"
#include "events/KeyEvent.h"
#include "events/NoteEvent.h"
#include "events/PitchEvent.h"
#include "events/PolyaftertouchEvent.h"
#include "events/ProgramEvent.h"
#include "events/TempoEvent.h"
#include "events/TextEvent.h"
#include "midi/Controllers.h"
#include "midi/TextTypes.h"
#include "style/StyleBuilder.h"
#include "text/Texts.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

// MIDI channels (from 1) of the style tracks.
constexpr int firststylechannel = firsttrackchannel + 1;
// Added to the signed value of a pitch event, so that no bend (0) is stored as 8192, the middle of
// the 14-bit range.
constexpr int centrebend = 8192;
// A note of this many quarter notes or more asks for retrigger.
constexpr uint32_t longnotebeats = 2;

const char endinitmarker[] = "end-init";

// Meter code of a signature the way a variant file gives it: 8-bit addition, 4/4 for other notes.
int filemetercode(int numerator, int denominator) {
    // 3/4 gives 3 + 15 = 18 and 6/8 gives 6 + 31 = 37; 3/2 matches no line and keeps the default.
    int code = defaultmetercode;
    if (denominator == 4) code = numerator + 15;
    if (denominator == 8) code = numerator + 31;
    if (denominator == 16) code = numerator + 47;
    return code & 0xFF;
}

// The tempo map of the file being encoded: its errors go where the encoder's go. Its warnings are
// left out, as the encoder reads the same bytes again and reports them once.
class EncoderTempoMap : public TempoMap {
public:
    EncoderTempoMap(const std::string& filename, const BufferedFile& from, MessageList& messages)
        : TempoMap(filename.c_str(), from), filename_(filename), messages_(messages) {}
    void error(const char* message) override { messages_.add(MessageList::Kind::error, filename_, message); }
    void warning(const char*) override {}

private:
    // The name is a copy, but the message list is borrowed from the builder and must outlive the
    // map.
    std::string filename_;
    MessageList& messages_;
};

}  // namespace

StyleEncoder::StyleEncoder(const std::string& filename, StyleBuilder& builder, int variation, int chordvariation)
    : EventList(filename.c_str(), nullptr), filename_(filename), builder_(builder), variation_(variation),
      chordvariation_(chordvariation), variant_(variantindex(variation, chordvariation)) {
    maxqueued_ = StyleBuilder::maxwaitingevents;
    // A file that could not be opened has no stream: tempomap_ stays null and ready() answers
    // false.
    if (stream() != nullptr) {
        // The event reader read the whole file when it looked at the header: the map takes those bytes.
        tempomap_ = std::make_unique<EncoderTempoMap>(filename_, *this, builder_.messages());
        tempomapread_ = tempomap_->read();
        // With 96 style units per quarter note, a file of 192 units gives k = 1. A file of 480
        // units matches no k, so unitshift_ stays -1 and unitoffsetslow() divides instead.
        for (int32_t k = 0; k < 16 && unitshift_ < 0; ++k)
            if (tempomap_->unitsperbeat_ == int32_t(styleunitsperbeat) << k) unitshift_ = k;
    }
}

StyleEncoder::~StyleEncoder() = default;

void StyleEncoder::error(const char* message) {
    builder_.messages().add(MessageList::Kind::error, filename_, message);
}

void StyleEncoder::warning(const char* message) {
    builder_.messages().add(MessageList::Kind::warning, filename_, message);
}

// The slow path of measureof(): asks the map and refreshes known_, which is mutable so that a
// const lookup may do so. A time the map puts in no measure counts as measure 0 and leaves known_
// as it was.
uint32_t StyleEncoder::findmeasure(uint32_t time) const {
    int32_t m = 0;
    const uint32_t start = tempomap_->measureat(time, &m, nullptr, nullptr);
    if (m < 0) return 0;
    // The measure is remembered only when the map agrees with itself about it: it starts where
    // measure m starts, and the last unit before the next measure still lies in it.
    known_.valid = false;
    // The comparison with the largest int32_t keeps m + 1 below from overflowing.
    if (m < std::numeric_limits<int32_t>::max() && tempomap_->measurestart(m) == start) {
        const uint32_t end = tempomap_->measurestart(m + 1);
        int32_t last = -1;
        // Testing end > start first also keeps end - 1 from wrapping round at 0.
        if (end > start && tempomap_->measureat(end - 1, &last, nullptr, nullptr) == start && last == m)
            known_ = KnownMeasure{true, static_cast<uint32_t>(m), start, end};
    }
    return static_cast<uint32_t>(m);
}

uint32_t StyleEncoder::unitoffsetslow(uint32_t time, uint32_t measure) const {
    const uint32_t start = known_.valid && measure == known_.number
                               ? known_.start
                               : tempomap_->measurestart(static_cast<int32_t>(measure));
    // The times are unsigned, so a time before the measure is held at offset 0 instead of wrapping
    // to a huge one.
    const uint64_t difference = time >= start ? time - start : 0;
    const int32_t units = tempomap_->unitsperbeat_;
    // Equal units need no conversion, and a count of zero or less must not reach the division.
    if (units == styleunitsperbeat || units <= 0) return static_cast<uint32_t>(difference);
    // The product is formed in 64 bits and the result rounded down: 252 units into a measure at
    // 480 per quarter give 252 * 96 / 480 = 50.
    const uint64_t offset = difference * styleunitsperbeat / static_cast<uint64_t>(units);
    return offset > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(offset);
}

// A side the note lacks keeps measure 0 and the offset notecontinued; the started and stopped
// flags tell the builder which sides count.
void StyleEncoder::addnote(const NoteEvent& note, int track, uint32_t startmeasure, uint32_t startoffset) {
    const bool started = note.hasstart();
    const bool stopped = note.hasstop();
    uint32_t sm = 0, so = notecontinued, em = 0, eo = notecontinued;
    const uint32_t units = tempomap_->unitsperbeat_ > 0 ? static_cast<uint32_t>(tempomap_->unitsperbeat_) : 0;
    if (started) {
        sm = startmeasure;
        so = startoffset;
        // At 480 units per quarter note this holds from 960 units on. The order of the times is
        // tested first, as their unsigned difference would wrap.
        if (stopped && note.stoptime_ >= note.time_ && note.stoptime_ - note.time_ >= longnotebeats * units)
            builder_.setlongnotes(track);
    }
    if (stopped) {
        // measureof() has to come first: it leaves the measure in known_, where unitoffset() finds
        // it for the quick conversion.
        em = measureof(note.stoptime_);
        eo = unitoffset(note.stoptime_, em);
        // A note ending on a barline ends with the measure before, not with an empty piece.
        if (eo == 0 && em > 0 && (!started || sm < em)) {
            // In 4/4, a note ending at offset 0 of measure 3 is stored as ending at offset 384 of
            // measure 2. A note that also starts in measure 3 is not moved, or its end would lie
            // before its start.
            em -= 1;
            const int32_t length = tempomap_->measurelength(static_cast<int32_t>(em));
            eo = units > 0 && length > 0
                     ? static_cast<uint32_t>(static_cast<uint64_t>(length) * styleunitsperbeat / units)
                     : 0;
        }
    }
    builder_.addnote(variant_, track, started, sm, so, stopped, em, eo, note.velocity_, note.key_);
}

// A track name from a track other than 1 fails all three tests and is ignored, as are other text
// types and markers that do not begin with the end-init word.
void StyleEncoder::addtext(int texttype, int track, const std::string& text) {
    if (texttype == miditext::trackname && track == 1) {
        builder_.setstylename(text);
    } else if (texttype == miditext::marker && text.compare(0, std::strlen(endinitmarker), endinitmarker) == 0) {
        const char* rest = text.c_str() + std::strlen(endinitmarker);
        while (*rest == ' ' || *rest == '\t') ++rest;
        // Requiring a digit keeps a marker without a number from being read as channel 0. The cast
        // is needed because isdigit() is undefined for negative char values.
        if (std::isdigit(static_cast<unsigned char>(*rest))) {
            const long channel = std::strtol(rest, nullptr, 10);
            // The range is tested on the long, before the cast to int could cut off a huge number.
            // Channel 10 becomes track 0.
            if (channel >= firststylechannel && channel < firststylechannel + styletracks)
                builder_.endinit(static_cast<int>(channel - firststylechannel));
        }
    } else if (texttype == miditext::text) {
        builder_.applysettingstext(variation_, chordvariation_, text);
    }
}

void StyleEncoder::output(MidiEvent* event) {
    if (event == nullptr || !ready()) return;
    const int channel = event->channel_;
    // -1 stands for a channel without a style track; tempo, key and text events are handled
    // regardless of it.
    const int track =
        channel >= firststylechannel && channel < firststylechannel + styletracks ? channel - firststylechannel : -1;
    const uint32_t m = measureof(event->time_);
    const uint32_t offset = unitoffset(event->time_, m);
    switch (event->typeletter()) {
        case NoteEvent::letter:
            // The note starts at the event's time: its measure and offset are those just found.
            if (track >= 0)
                addnote(*static_cast<NoteEvent*>(event), track, m, offset);
            else if (channel >= 1 && channel <= 16)
                ++droppednotes_[static_cast<size_t>(channel - 1)];
            break;
        case PitchEvent::letter:
            if (track >= 0)
                builder_.addpitchbend(variant_, track, m, offset, static_cast<PitchEvent*>(event)->pitch_ + centrebend);
            break;
        case ProgramEvent::letter:
            // A track of 0 or more means a channel from 10 to 15, so channel - 1 lies inside the
            // bank arrays.
            if (track >= 0)
                builder_.addprogram(variant_, track, m, offset, bankmsb_[static_cast<size_t>(channel - 1)],
                                    banklsb_[static_cast<size_t>(channel - 1)],
                                    static_cast<ProgramEvent*>(event)->program_);
            break;
        case AftertouchEvent::letter:
            if (track >= 0)
                builder_.addchannelpressure(variant_, track, m, offset,
                                            static_cast<AftertouchEvent*>(event)->pressure_);
            break;
        case PolyaftertouchEvent::letter:
            if (track >= 0) {
                const auto* poly = static_cast<PolyaftertouchEvent*>(event);
                builder_.addpolyaftertouch(variant_, track, m, offset, poly->key_, poly->pressure_);
            }
            break;
        case ControlEvent::letter: {
            const auto* control = static_cast<ControlEvent*>(event);
            // Bank selects are not stored as events. They are remembered for all 16 channels and
            // stay in force for each later program event on the channel.
            if (channel >= 1 && channel <= 16 && control->controller_ == midicontroller::bankmsb)
                bankmsb_[static_cast<size_t>(channel - 1)] = control->value_;
            else if (channel >= 1 && channel <= 16 && control->controller_ == midicontroller::banklsb)
                banklsb_[static_cast<size_t>(channel - 1)] = control->value_;
            else if (track >= 0)
                builder_.addcontrol(variant_, track, m, offset, control->controller_, control->value_);
            break;
        }
        case TempoEvent::letter:
            builder_.settempo(static_cast<TempoEvent*>(event)->beatspermin());
            break;
        case KeyEvent::letter: {
            const auto* key = static_cast<KeyEvent*>(event);
            builder_.setvariantkey(variant_, key->sharpsflats_, key->minor_);
            break;
        }
        case HeaderEvent::letter:
            break;
        case TextEvent::letter: {
            const auto* text = static_cast<TextEvent*>(event);
            addtext(text->texttype_, text->track_, text->text());
            // A text stores no timed event, yet its time is passed on, such as that of the
            // "end-track" marker which StyleReader writes behind the last measure.
            builder_.extendvariant(variant_, m, offset);
            break;
        }
        default:
            builder_.extendvariant(variant_, m, offset);
            break;
    }
    // failed is tested too, so that further events do not refuse the file and add the message
    // again.
    if (builder_.overfull() && !failed) [[unlikely]] {
        builder_.refusefile(Texts::format("style.builder.toomanyevents", {filename_}));
        failed = true;
    }
}

void StyleEncoder::queuefull() {
    builder_.refusefile(Texts::format("style.builder.toomanywaiting", {filename_}));
    failed = true;
}

// Such a note has an end but no start, so addnote() stores it as continued from before.
void StyleEncoder::unmatchedstop(NoteEvent* note) {
    output(note);
}

void StyleEncoder::unstopped() {
    // Everything still queued goes out as it is; notes still sounding are stored without their end.
    while (queue_.count() > 0) {
        // Taking from the front keeps the order of the queue. The event belongs to this loop once
        // removed, hence the delete after output() has used it.
        MidiEvent* event = queue_.removeat(0);
        output(event);
        delete event;
    }
}

void StyleEncoder::endoutput() {
    if (!ready()) return;
    // One warning for each channel with its count, not one for each note; c counts from 0, the
    // message from 1.
    for (size_t c = 0; c < droppednotes_.size(); ++c)
        if (droppednotes_[c] > 0)
            builder_.messages().add(MessageList::Kind::warning, "",
                                    Texts::format("style.builder.droppednotes",
                                                  {droppednotes_[c], static_cast<long long>(c + 1), filename_}));
    // The builder knows measures by number, while the meters are in the tempo map: the callback
    // goes from the number to the measure's start time, to the signature there, to its code.
    builder_.finishvariant(variant_, [this](uint32_t measure) {
        int32_t numerator = 4, denominator = 4;
        tempomap_->measureat(tempomap_->measurestart(static_cast<int32_t>(measure)), nullptr, &numerator, &denominator);
        return filemetercode(numerator, denominator);
    });
}
