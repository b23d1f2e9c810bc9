/*
 * Decodes every variant of one style slot into loops of whole notes and answers the arranger's
 * questions about them. load() reads the file and assign() takes ready-made variants; both also
 * build the sound messages that setup() and trackprogram() hand out. The lookups then work on two
 * things: the header's chord map, which leads from a chord type to a chord variation, and the
 * variants' lengths, where 0 means there is nothing to play. That zero is what makes the fallback
 * to a reference variant work, and an index out of range yields an empty variant with the same
 * length.
 */
#include "arranger/ArrangerStyle.h"

#include <deque>

#include "keyboard/KeyboardDescription.h"
#include "keyboard/ResourcePath.h"
#include "player/VariantPicture.h"
#include "style/StyleReader.h"
#include "text/Texts.h"

namespace {

constexpr int keys = 128;
// The keyboard set-up messages a description may give, as the conversion reads them.
constexpr size_t setupcapacity = 256;
constexpr uint8_t controlchange = 0xB0;
constexpr uint8_t programchange = 0xC0;

// The buffer holds entries of one length byte followed by that many message bytes. An entry 3,
// 0xB0, 7, 100 at position 0 gives a three-byte message and moves `at` to 4.
std::vector<std::vector<uint8_t>> keyboardsetup(const std::string& keyboard) {
    std::vector<std::vector<uint8_t>> messages;
    KeyboardDescription description(keyboardpath(keyboard));
    uint8_t buffer[setupcapacity];
    const size_t stored = description.midiinit(buffer, sizeof buffer);
    for (size_t at = 0; at < stored;) {
        const size_t length = buffer[at];
        // An entry that claims more bytes than were stored ends the reading, so nothing past the
        // stored part is copied.
        if (at + 1 + length > stored) break;
        std::vector<uint8_t> message(buffer + at + 1, buffer + at + 1 + length);
        at += 1 + length;
        // Must come before the looks at the first and last byte below; `at` has already moved on,
        // so an entry of length 0 cannot hold up the loop.
        if (message.empty()) continue;
        // A system exclusive message has to end with 0xF7, so the end byte is added when the
        // description leaves it out.
        if (message[0] == 0xF0 && message.back() != 0xF7) message.push_back(0xF7);
        // An end-of-track or other meta message is no message for an output.
        if (message[0] == 0xFF) continue;
        messages.push_back(std::move(message));
    }
    return messages;
}

// Keeps the low seven bits, because a byte with the top bit set would be taken for a status byte.
// A value of 200 becomes 72; it is not limited to 127.
uint8_t databyte(int value) {
    return static_cast<uint8_t>(value & 0x7F);
}

}  // namespace

// Notes are stored at their note-on and completed later, so they keep the order of their starts,
// which Arranger::renderpiece() needs for its binary search. Note-ons of one key at 0 and 96 with
// note-offs at 144 and 192 give the notes 0 to 144 and 96 to 192.
LoopTrack looptrack(const std::vector<TrackMessage>& messages, uint32_t length) {
    LoopTrack track;
    // One queue per key, holding positions in track.notes rather than pointers, since the vector
    // may move its elements as it grows.
    std::array<std::deque<size_t>, keys> sounding;
    for (const TrackMessage& m : messages) {
        const int kind = m.status & 0xF0;
        if (kind != 0x80 && kind != 0x90) {
            track.controls.push_back(m);
            continue;
        }
        auto& waiting = sounding[m.data[0] & 0x7F];
        // A note-on with velocity 0 is a note-off in MIDI and falls through to the branch below.
        if (kind == 0x90 && m.data[1] > 0) {
            waiting.push_back(track.notes.size());
            // The end is set to the variant's length for now; it stays so when no note-off
            // follows.
            track.notes.push_back(LoopNote{m.time, length, databyte(m.data[0]), databyte(m.data[1])});
        } else if (!waiting.empty()) {
            track.notes[waiting.front()].end = m.time;
            waiting.pop_front();
        }
        // A note-off without its note-on ends a piece of a note the measure before already ended.
    }
    return track;
}

bool ArrangerStyle::load(const std::string& path, int slot, const std::string& keyboard, MessageList& messages) {
    StyleReader reader;
    // The keyboard shows a damaged style as not valid; playing it half is no use.
    reader.stoponinvalid_ = true;
    if (!reader.open(path, slot, 0, 0)) {
        messages.append(reader.messages());
        return false;
    }
    std::array<LoopVariant, stylevariants> variants;
    for (int index = 0; index < stylevariants; ++index) {
        const int variation = indexvariation(index);
        const int chordvariation = indexchordvariation(index);
        std::array<DecodedTrack, styletracks> decoded;
        if (!reader.choosevariant(variation, chordvariation) || !reader.read()) {
            // An empty slot gets a message of its own instead of the reader's.
            if (reader.isempty()) {
                messages.add(Texts::format("arranger.msg.emptyslot", {slot}));
                return false;
            }
            messages.append(reader.messages());
            return false;
        }
        if (!reader.decodetracks(keyboard, decoded)) {
            messages.append(reader.messages());
            return false;
        }
        VariantPicture picture;
        picture.fromstyle(reader);
        LoopVariant& variant = variants[static_cast<size_t>(index)];
        variant.grid = picture.grid();
        // Has to be known before the tracks are paired, because looptrack() ends unstopped notes
        // with it.
        variant.length = picture.length();
        variant.key = reader.variantkey();
        for (int t = 0; t < styletracks; ++t)
            variant.tracks[static_cast<size_t>(t)] =
                looptrack(decoded[static_cast<size_t>(t)].messages, variant.length);
        // The sounds come from the first variant alone; the initial programs of the later ones are
        // not used.
        if (index == 0) {
            setup_ = keyboardsetup(keyboard);
            for (int t = 0; t < styletracks; ++t) {
                const uint8_t channel = static_cast<uint8_t>(trackchannel(t));
                const MidiProgram& p = decoded[static_cast<size_t>(t)].initial;
                auto& program = programs_[static_cast<size_t>(t)];
                // Bank select, controllers 0 and 32, goes before the program change because a bank
                // only takes effect with the next program change.
                program = {{static_cast<uint8_t>(controlchange | channel), 0, databyte(p.msb)},
                           {static_cast<uint8_t>(controlchange | channel), 32, databyte(p.lsb)},
                           {static_cast<uint8_t>(programchange | channel), databyte(p.program)}};
                if (reader.trackpan(t) < panprogram)
                    setup_.push_back(
                        {static_cast<uint8_t>(controlchange | channel), 10, databyte(panvalue(reader.trackpan(t)))});
                setup_.push_back({static_cast<uint8_t>(controlchange | channel), 7, databyte(reader.trackvolume(t))});
                setup_.insert(setup_.end(), program.begin(), program.end());
            }
        }
    }
    // Program translations that found no description say so; the style still plays.
    for (int i = 0; i < reader.messages().count(); ++i)
        messages.add(MessageList::Kind::info, path, reader.messages().item(i));
    header_ = reader.header();
    name_ = reader.stylename();
    variants_ = std::move(variants);
    return true;
}

void ArrangerStyle::assign(const StyleHeader& header, std::array<LoopVariant, stylevariants> variants) {
    header_ = header;
    name_ = header.name();
    variants_ = std::move(variants);
    // Entries are appended below, so those of an earlier style must go first.
    setup_.clear();
    for (int t = 0; t < styletracks; ++t) {
        const uint8_t channel = static_cast<uint8_t>(trackchannel(t));
        // Here a track's own sound is a single program change, without bank select; the set-up
        // gets volume and program for each track, and no pan.
        programs_[static_cast<size_t>(t)] = {
            {static_cast<uint8_t>(programchange | channel), databyte(header.trackprogram[static_cast<size_t>(t)])}};
        setup_.push_back(
            {static_cast<uint8_t>(controlchange | channel), 7, databyte(header.trackvolume[static_cast<size_t>(t)])});
        setup_.push_back(programs_[static_cast<size_t>(t)][0]);
    }
}

// Returns an empty variant for an unknown pair, so callers test the length instead of an error;
// the static object keeps the reference valid.
const LoopVariant& ArrangerStyle::variant(int variation, int chordvariation) const {
    static const LoopVariant none;
    const int index = variantindex(variation, chordvariation);
    return index < 0 ? none : variants_[static_cast<size_t>(index)];
}

// Unknown variations or chord types and entries beyond the variation's last chord variation all
// give 0. If the last one is 1, an entry of 3 plays 0.
int ArrangerStyle::chordvariation(int variation, int chordtype) const {
    if (variation < 0 || variation >= stylevariations || chordtype < 0 || chordtype >= stylechordtypes) return 0;
    const int entry = header_.chordmap[static_cast<size_t>(variation)][static_cast<size_t>(chordtype)];
    return entry <= lastchordvariation(variation) ? entry : 0;
}

// Searches the chord map backwards, from chord variation to type. If types 0 to 11 lead to chord
// variation 0 and type 12 to 1, chord variation 1 has type 12 as its source.
Chord ArrangerStyle::sourcechord(int variation, int chordvariation) const {
    const int key = variant(variation, chordvariation).key;
    Chord chord{keytonic(key), keyisminor(key) ? 7 : 0, -1};
    for (int type = 0; type < stylechordtypes; ++type) {
        // `this->` is needed because the parameter hides the method of the same name.
        if (this->chordvariation(variation, type) != chordvariation) continue;
        chord.type = type;
        break;
    }
    return chord;
}

int ArrangerStyle::referencechordvariation(int variation) const {
    if (variation < 0 || variation >= stylevariations) return -1;
    for (int c = 0; c <= lastchordvariation(variation); ++c)
        if (variant(variation, c).length > 0) return c;
    return -1;
}

int ArrangerStyle::playedchordvariation(int variation, int chordvariation) const {
    if (variant(variation, chordvariation).length > 0) return chordvariation;
    const int reference = referencechordvariation(variation);
    // With no measures anywhere in the variation the request comes back unchanged; its length is
    // 0, and the arranger then only moves its clock.
    return reference < 0 ? chordvariation : reference;
}

// Arranger::nextbarline() divides by this when a section has no measures, so it must not be 0.
uint32_t ArrangerStyle::metermeasureticks() const {
    const Meter meter = metersignature(header_.meter);
    return static_cast<uint32_t>(measureticks(meter.numerator, meter.denominator));
}
