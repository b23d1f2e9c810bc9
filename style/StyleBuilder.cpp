/*
 * Gathers the measures and settings of one style in memory, finds the runs of measures that
 * repeat, and writes the result as slot data. loadvariant hands the builder to a StyleEncoder for
 * one file; the add and set methods put events into the track lists or into the settings meant for
 * the header. findpatterns then copies repeated runs into pattern lists and marks the places that
 * match them. writedata checks the limits, fills the header and serialises the tracks followed by
 * the patterns. Two flags tie this together: patternsfresh_ says whether the patterns still fit
 * the tracks, indexfresh_ whether the sorted index of measure hashes may be used.
 */
#include "style/StyleBuilder.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "base/FileKind.h"
#include "base/FileOps.h"
#include "keyboard/KeyboardDescription.h"
#include "keyboard/MapProgram.h"
#include "keyboard/ResourcePath.h"
#include "midi/Controllers.h"
#include "style/StyleEncoder.h"
#include "text/Texts.h"

namespace {

// Unset track settings are written as these.
constexpr int defaultvolume = 100;
constexpr int drumbankdefault = 2;
// Drum and Perc use the keyboard's drum kits.
bool isdrumtrack(int track) {
    return track == 0 || track == 1;
}

// Matches `word` at text[pos], case-sensitively.
bool matchesat(std::string_view text, size_t pos, std::string_view word) {
    // substr clips at the end of the text, so a word that would run past it compares unequal. pos
    // may equal text.size() but not exceed it, or substr throws.
    return text.substr(pos, word.size()) == word;
}

bool matchesatnocase(std::string_view text, size_t pos, std::string_view word) {
    // The subtraction is unsigned, so pos must not lie beyond the end; skipblanks returns
    // text.size() at most, which gives 0 here and no match.
    if (text.size() - pos < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[pos + i])) !=
            std::toupper(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

size_t skipblanks(std::string_view text, size_t pos) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    return pos;
}

// The first of the tracks first..5 whose name stands at pos; -1 when none does.
int trackat(std::string_view text, size_t pos, int first) {
    for (int t = first; t < styletracks; ++t)
        if (matchesat(text, pos, trackname(t))) return t;
    return -1;
}

// The chord type whose name stands at pos, the longest when several do (the first of equal
// lengths); -1 when none does.
int chordtypeat(std::string_view text, size_t pos, size_t& length) {
    int best = -1;
    length = 0;
    for (int c = 0; c < stylechordtypes; ++c) {
        const std::string name = chordtypename(c);
        // Only a longer name replaces the best so far. An empty name can never win, so a hit has a
        // length above 0 and the caller's scan always moves on.
        if (name.size() > length && matchesat(text, pos, name)) {
            best = c;
            length = name.size();
        }
    }
    return best;
}

enum class Setting { retrigger, wrap, tension };

// Reads "name = value" items after a RETRIGGER:, WRAP: or TENSION: keyword. An item that breaks
// off goes on scanning at the character where it broke off.
void scansettings(StyleBuilder& builder, std::string_view text, size_t pos, Setting setting) {
    // The tracks with a tension setting start at a track of their own; wrap shares the first track
    // of retrigger.
    const int firsttrack = setting == Setting::tension ? firsttensiontrack : firstretriggertrack;
    while (pos < text.size()) {
        const char c = text[pos];
        if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
            ++pos;
            continue;
        }
        const int track = trackat(text, pos, firsttrack);
        // Text that is no track name is passed over one character at a time, so a name is also
        // found in the middle of other text.
        if (track < 0) {
            ++pos;
            continue;
        }
        pos = skipblanks(text, pos + trackname(track).size());
        // pos already stands behind the track name, so going round again cannot loop on the same
        // name.
        if (pos >= text.size() || text[pos] != '=') continue;
        pos = skipblanks(text, pos + 1);
        if (setting == Setting::wrap) {
            size_t end = pos;
            long value = 0;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
                // Growth stops once the value is above 1000, at 10009 at the most, so no number of
                // digits can overflow it. The remaining digits are still consumed.
                if (value <= 1000) value = value * 10 + (text[end] - '0');  // anything this large is out of range
                ++end;
            }
            if (end == pos) continue;
            // The text counts from 1 and the builder stores one less: "= 12" is kept as 11. A
            // value out of range leaves the old setting, and scanning goes on behind its digits.
            if (value >= 1 && value <= StyleBuilder::maxwrap) builder.setwrap(track, static_cast<int>(value) - 1);
            pos = end;
        } else if (matchesatnocase(text, pos, "ON")) {
            setting == Setting::retrigger ? builder.setretrigger(track, true) : builder.settension(track, true);
            pos += 2;
        } else if (matchesatnocase(text, pos, "OFF")) {
            setting == Setting::retrigger ? builder.setretrigger(track, false) : builder.settension(track, false);
            pos += 3;
        }
    }
}

}  // namespace

// -1 marks a track setting no file has given yet: addprogram and addcontrol test for it to let the
// first file set the default, and writedata replaces what is still -1.
StyleBuilder::StyleBuilder() : tracks_(styletracklists), patterns_(stylepatterns) {
    wrap_.fill(defaultwrap);
    trackbank_.fill(-1);
    trackprogram_.fill(-1);
    trackvolume_.fill(-1);
    trackpan_.fill(-1);
    for (auto& row : chordmap_) row.fill(chordmapunset);
    startfile();
}

// Takes a snapshot, lets the encoder fill the builder, and puts the snapshot back if that fails.
// Refusals before the snapshot need no restoring, because nothing but the messages and
// refusedwithreason_ has changed by then.
bool StyleBuilder::loadvariant(const std::string& filename, int variation, int chordvariation,
                               const std::string& keyboard) {
    if (!isvariant(variation, chordvariation)) return false;
    refusedwithreason_ = false;
    // Only a regular file is read (a FIFO would never end), and only one that could become a style:
    // a huge file would take memory for nothing.
    std::string why;
    if (!regularorabsent(filename, why)) {
        refusefile(Texts::format("style.builder.refused", {filename, why}));
        return false;
    }
    std::error_code ec;
    // An absent file gets past both checks: file_size sets ec, the size is not compared, and the
    // encoder has to decide about it.
    const auto size = std::filesystem::file_size(filename, ec);
    if (!ec && size > maxvariantfilebytes) {
        refusefile(varianttoolarge(filename, size));
        return false;
    }
    // A file that breaks off part-way must leave no trace, so the builder is restored then. A file
    // changes only its own variant's lists: the others stay out of the copy, which would otherwise
    // grow with every file loaded.
    const int variant = variantindex(variation, chordvariation);
    std::array<MeasureList, styletracks> savedlists;
    for (int t = 0; t < styletracks; ++t) savedlists[static_cast<size_t>(t)] = tracks_[listindex(variant, t)];
    // The track lists are moved out while the rest of the builder is copied, then moved back, so
    // the copy holds none of them. clear() is needed because a moved-from vector need not be
    // empty.
    std::vector<MeasureList> lists = std::move(tracks_);
    tracks_.clear();
    StyleBuilder saved = *this;
    tracks_ = std::move(lists);
    keyboard_ = keyboard;
    startfile();
    // While this is set, report() names the file instead of the variant, and settempo() notes
    // which file gave the tempo.
    currentfile_ = filename;
    bool ok = false;
    {
        // The inner block ends the encoder, which was given this builder, before the builder may
        // be replaced below. The tests run left to right, so nothing is read from a file that is
        // not ready or has no units per beat.
        StyleEncoder encoder(filename, *this, variation, chordvariation);
        ok = encoder.ready() && encoder.tempomap()->unitsperbeat_ > 0 && encoder.read();
    }
    currentfile_.clear();
    if (!ok) {
        // What the reader said about the file stays: it tells why the file could not be loaded.
        for (int i = saved.messages_.count(); i < messages_.count(); ++i) {
            // Kept are errors, warnings and, when the file was refused with a reason, the very
            // last message, since refusefile's text may be of another kind. The start index is
            // taken once, so adding to saved's list does not shift the loop.
            const MessageList::Message* m = messages_.at(i);
            if (m->kind == MessageList::Kind::error || m->kind == MessageList::Kind::warning ||
                (refusedwithreason_ && i == messages_.count() - 1))
                saved.messages_.add(*m);
        }
        saved.keyboard_ = keyboard;
        // The snapshot predates this file, so the refusal has to be carried over by hand or it
        // would be lost with the rest.
        saved.refusedwithreason_ = refusedwithreason_;
        // The lists of the other variants were not touched by the file and are taken as they are;
        // only this variant's are put back. They must be set aside before the assignment from
        // saved, whose own track lists are empty.
        lists = std::move(tracks_);
        for (int t = 0; t < styletracks; ++t)
            lists[listindex(variant, t)] = std::move(savedlists[static_cast<size_t>(t)]);
        *this = std::move(saved);
        tracks_ = std::move(lists);
        // The index came back with the snapshot while the lists were exchanged, so it is built
        // again at its next use.
        indexfresh_ = false;
    } else {
        // Remembered so that checklimits can name the file when the variant turns out too long.
        variantfile_[static_cast<size_t>(variantindex(variation, chordvariation))] = filename;
    }
    return ok;
}

// Only switches retrigger on, so a track set by hand stays on. longnotes_ has to be filled first,
// which means the variants must be loaded before this is called.
void StyleBuilder::autoretrigger() {
    for (int t = firstretriggertrack; t < styletracks; ++t)
        if (longnotes_[static_cast<size_t>(t)]) retrigger_[static_cast<size_t>(t)] = true;
}

// Resets what counts per file. The pending flags say that a program, volume or pan at the very
// start may still become the track's default setting; clearing inputpathof_ makes translateprogram
// look up the keyboard's path again.
void StyleBuilder::startfile() {
    inputpathof_.reset();
    storedevents_ = 0;
    reports_ = 0;
    refusedwithreason_ = false;
    programpending_.fill(true);
    volumepending_.fill(true);
    panpending_.fill(true);
}

bool StyleBuilder::reserve(int variant, int track, uint32_t n) {
    // A longer variant cannot be stored; remember it so the style is refused, but grow no further.
    if (n > maxvariantmeasures) {
        // The lists never grow past the limit, so their length alone would not show the excess;
        // checklimits reads this flag instead.
        overlong_[static_cast<size_t>(variant)] = true;
        return false;
    }
    // The notes and events stored in track lists pass through here first, so this is where earlier
    // patterns become stale.
    patternsfresh_ = false;
    tracklist(variant, track).ensuremeasures(n);
    return true;
}

void StyleBuilder::report(int variant, int track, uint32_t m, const std::string& text) {
    std::string where =
        currentfile_.empty() ? variantname(indexvariation(variant), indexchordvariation(variant)) : currentfile_;
    // A file full of such events would flood the messages: the first ones say what is wrong.
    if (++reports_ > maxreports) return;
    // The report that reaches the limit is replaced by the notice that there are too many. With a
    // limit of 10, nine events would be described, the tenth gives the notice and later ones are
    // silent. startfile sets the count back.
    if (reports_ == maxreports) {
        messages_.add(Texts::format("style.builder.toomanyreports", {where}));
        return;
    }
    // Measures count from 0 inside and from 1 in messages.
    messages_.add(Texts::format("style.builder.where", {where, trackname(track), m + 1, text}));
}

// Stores a note as one piece per measure it touches, with notecontinued (510) as the mark for
// "came from before" and "goes on". A note from measure 2, offset 300, to measure 4, offset 50,
// becomes start 300 length 510, start 510 length 510, and start 510 length 50. The last length is
// the end offset, because that piece has no start of its own. False means that nothing was stored.
bool StyleBuilder::addnote(int variant, int track, bool started, uint32_t sm, uint32_t so, bool stopped, uint32_t em,
                           uint32_t eo, int velocity, int key) {
    if (!validtrack(variant, track)) return false;
    // A note without a known start is taken as sounding from the beginning of the variant, so the
    // caller's sm and so are ignored.
    if (!started) {
        sm = 0;
        so = notecontinued;
    } else if (so > maxnoteoffset) {
        report(variant, track, sm, Texts::format("style.builder.notestart", {so, notecontinued}));
        return false;
    }
    if (!stopped) {
        // Without a known end the note gets a single piece in its first measure, marked as going
        // on; the caller's em is ignored.
        em = sm;
        eo = notecontinued;
    } else if (started && em == sm) {
        // One piece: it holds the note's start and length, so only a length past the field is cut.
        if (eo > so + maxnotelength) {
            report(variant, track, em,
                   Texts::format("style.builder.notelength", {eo, so + maxnotelength, notecontinued}));
            // The note is shortened and kept, unlike a start out of range, which drops it.
            eo = so + maxnotelength;
        }
    } else if (eo > maxnoteoffset) {
        // The last piece of a note from an earlier measure holds its end as an offset.
        report(variant, track, em, Texts::format("style.builder.noteoffset", {eo, maxnoteoffset, notecontinued}));
        eo = maxnoteoffset;
    }
    // Room is made up to the last measure before any piece is added, so a note that reaches past
    // the limit is left out whole rather than stored in part.
    if (!reserve(variant, track, em + 1)) return false;
    MeasureList& list = tracklist(variant, track);
    if (sm > em) return false;
    for (uint32_t i = sm; i <= em; ++i) {
        const uint32_t s = i == sm ? so : notecontinued;
        // A piece that goes on past its measure has the length 510; the last one holds its end, as an
        // offset when the note came from an earlier measure. The end of a one-piece note may itself be
        // 510 or 511 in a long measure, so it is not taken for the mark.
        uint32_t len = notecontinued;
        // Within one measure the field holds a true length: start 100 and end 148 give 48.
        if (i == em && stopped) len = s == notecontinued ? eo : eo - s;
        list.addevent(i, StyleEvent::makenote(static_cast<int>(s), velocity, static_cast<int>(len), key));
        ++storedevents_;
    }
    return true;
}

bool StyleBuilder::addevent(int variant, int track, uint32_t m, uint32_t offset, const StyleEvent& event,
                            const char* what) {
    // Tested before reserve, so a refused event does not lengthen the variant. The track is not
    // checked here; the callers do that with validtrack.
    if (offset > maxeventoffset) {
        report(variant, track, m,
               Texts::format("style.builder.eventoffset", {Texts::text(what), offset, maxeventoffset + 1}));
        return false;
    }
    if (!reserve(variant, track, m + 1)) return false;
    ++storedevents_;
    return tracklist(variant, track).addevent(m, event);
}

bool StyleBuilder::addpitchbend(int variant, int track, uint32_t m, uint32_t offset, int value) {
    if (!validtrack(variant, track)) return false;
    // The event is built before addevent has looked at the offset; one that is out of range is
    // then thrown away with a report.
    return addevent(variant, track, m, offset, StyleEvent::makepitchbend(static_cast<int>(offset), value),
                    "style.event.pitchbend");
}

bool StyleBuilder::addchannelpressure(int variant, int track, uint32_t m, uint32_t offset, int pressure) {
    if (!validtrack(variant, track)) return false;
    return addevent(variant, track, m, offset,
                    StyleEvent::makechannel(StyleEvent::channelpressurecommand, static_cast<int>(offset), pressure, 0),
                    "style.event.channelpressure");
}

bool StyleBuilder::addpolyaftertouch(int variant, int track, uint32_t m, uint32_t offset, int key, int pressure) {
    if (!validtrack(variant, track)) return false;
    return addevent(variant, track, m, offset,
                    StyleEvent::makechannel(StyleEvent::polypressurecommand, static_cast<int>(offset), key, pressure),
                    "style.event.keypressure");
}

// Translates in two steps: the input keyboard's description turns bank select and program into a
// bank and program of that keyboard, then mapprogram finds the counterpart on the style's own
// keyboard. Answers are remembered, since the same sounds tend to come back from file to file.
void StyleBuilder::translateprogram(int track, int msb, int lsb, int program, int& bank, int& styleprogram) const {
    // The path is worked out once per file and keyboard, not for every program change.
    if (inputpathof_ != keyboard_) {
        inputpath_ = keyboardpath(keyboard_);
        inputpathof_ = keyboard_;
    }
    const std::string& inputpath = inputpath_;
    const bool drum = isdrumtrack(track);
    // The drum flag belongs to the key because keyboardprogram is given it too, so the same three
    // numbers may lead to different sounds on a drum track and on another one.
    const Translation key{inputpath, drum, msb, lsb, program};
    if (auto known = translated_.find(key); known != translated_.end()) {
        bank = known->second.first;
        styleprogram = known->second.second;
        return;
    }
    bank = 0;
    // The answer to fall back on, if keyboardprogram sets nothing, is bank 0 with the low six bits
    // of the program: 70 becomes 6.
    styleprogram = program & 63;
    const KeyboardDescription& input = descriptions_.get(inputpath);
    int found = bank;
    int foundprogram = styleprogram;
    input.keyboardprogram(msb, lsb, program, drum, found, foundprogram);
    bank = found;
    styleprogram = foundprogram;
    // input is still used after this second get, so descriptions_ must not move the entries it has
    // already handed out.
    const KeyboardDescription& i3 = descriptions_.get(keyboardpath(stylekeyboard));
    int targetbank = 0;
    int targetprogram = 0;
    mapprogram(input, bank, styleprogram, i3, targetbank, targetprogram);
    bank = targetbank;
    styleprogram = targetprogram;
    // Only answers from loaded descriptions are kept; a missing one is looked for again next time.
    if (input.isopen() && i3.isopen()) translated_[key] = {bank, styleprogram};
}

// The first program at the very start becomes the track's default for the whole style. If the
// first file starts with bank 0 program 5, a second one starting with program 9 gets an event in
// its own variant, and a third starting with 5 again stores nothing.
bool StyleBuilder::addprogram(int variant, int track, uint32_t m, uint32_t offset, int msb, int lsb, int program) {
    if (!validtrack(variant, track)) return false;
    int bank = 0;
    int styleprogram = 0;
    translateprogram(track, msb, lsb, program, bank, styleprogram);
    const size_t t = static_cast<size_t>(track);
    if (m == 0 && offset == 0 && programpending_[t]) {
        // Cleared whatever follows, so a second program change at the same spot of this file is
        // stored as an event and keeps its place after the first.
        programpending_[t] = false;
        if (trackprogram_[t] < 0) {
            trackbank_[t] = bank;
            trackprogram_[t] = styleprogram;
            return true;
        }
        // A later file's own initial sound is kept as an event; the default one adds nothing.
        if (trackbank_[t] == bank && trackprogram_[t] == styleprogram) return true;
    }
    return addevent(variant, track, m, offset,
                    StyleEvent::makechannel(StyleEvent::programcommand, static_cast<int>(offset), styleprogram, bank),
                    "style.event.programchange");
}

// A volume or pan at the very start goes into the track settings instead of the event list, once
// per file; anything else becomes an event.
bool StyleBuilder::addcontrol(int variant, int track, uint32_t m, uint32_t offset, int controller, int value) {
    if (!validtrack(variant, track)) return false;
    const size_t t = static_cast<size_t>(track);
    if (m == 0 && offset == 0) {
        if (controller == midicontroller::volume && volumepending_[t]) {
            // The first file to give a volume decides it for the style. The pan below differs:
            // there the last file's value stands.
            if (trackvolume_[t] < 0) trackvolume_[t] = value;
            volumepending_[t] = false;
            return true;
        }
        // The setting holds an index into the pan table, so a value the table lacks cannot become
        // one and is stored as an event.
        if (controller == midicontroller::pan && panpending_[t] && value >= 0 && ispantablevalue(value)) {
            trackpan_[t] = panindexofvalue(value);
            panpending_[t] = false;
            return true;
        }
    }
    const bool stored =
        addevent(variant, track, m, offset,
                 StyleEvent::makechannel(StyleEvent::controlcommand, static_cast<int>(offset), controller, value),
                 "style.event.controlchange");
    // Once an event is stored the setting is closed for this file. Otherwise a pan outside the
    // table followed by one inside it, both at the start, would end up as an event and a setting,
    // and the event would win over the later value.
    if (stored && controller == midicontroller::volume) volumepending_[t] = false;
    if (stored && controller == midicontroller::pan) panpending_[t] = false;
    return stored;
}

void StyleBuilder::extendvariant(int variant, uint32_t m, uint32_t offset) {
    if (variant < 0 || variant >= stylevariants) return;
    if (offset == 0 && m == 0) return;
    // A position inside a measure counts that measure as well: measure 4 offset 0 asks for 4
    // measures, measure 4 offset 10 for 5. Every track gets the same length, so trailing silence
    // is kept.
    const uint32_t n = m + (offset != 0 ? 1 : 0);
    for (int t = 0; t < styletracks; ++t) reserve(variant, t, n);
}

// From here on a program, volume or pan of this track is stored as an event, even at the very
// start.
void StyleBuilder::endinit(int track) {
    if (track < 0 || track >= styletracks) return;
    const size_t t = static_cast<size_t>(track);
    programpending_[t] = volumepending_[t] = panpending_[t] = false;
}

void StyleBuilder::setstylename(const std::string& name) {
    // The first name that is not empty stays; names from later files are ignored.
    if (name.empty() || !name_.empty()) return;
    name_ = name.substr(0, StyleHeader::namelength);
}

void StyleBuilder::setvariantkey(int variant, int sharpsflats, int minor) {
    if (variant < 0 || variant >= stylevariants) return;
    // Only the lowest bit of minor counts, so the key is major or minor whatever else the number
    // holds.
    keys_[static_cast<size_t>(variant)] = keycodeofsignature(sharpsflats, (minor & 1) != 0);
}

void StyleBuilder::setchordmap(int variation, int chordtype, int chordvariation) {
    if (variation < 0 || variation >= stylevariations || chordtype < 0 || chordtype >= stylechordtypes) return;
    chordmap_[static_cast<size_t>(variation)][static_cast<size_t>(chordtype)] = static_cast<uint8_t>(chordvariation);
}

void StyleBuilder::settempo(int beatsperminute) {
    // The last tempo given is the one the style gets, brought into range first.
    tempo_ = std::clamp(beatsperminute, mintempo, maxtempo);
    // Notes only the first tempo of a file: further ones find the same name at the end of the
    // list.
    if (!currentfile_.empty() && (filetempos_.empty() || filetempos_.back().first != currentfile_))
        filetempos_.emplace_back(currentfile_, tempo_);
}

void StyleBuilder::refusefile(const std::string& text) {
    // Once per file: the last message of a refused file is its reason.
    if (refusedwithreason_) return;
    refusedwithreason_ = true;
    messages_.add(text);
}

void StyleBuilder::reporttempos() {
    std::vector<std::pair<std::string, int>> distinct;
    // Keeps one file per differing tempo, the first that gave it. Files at 120, 120 and 96 leave
    // two entries and a warning; files that agree leave one entry and no message.
    for (const auto& given : filetempos_)
        if (std::none_of(distinct.begin(), distinct.end(), [&](const auto& d) { return d.second == given.second; }))
            distinct.push_back(given);
    if (distinct.size() < 2) return;
    std::string tempos;
    for (size_t i = 0; i < distinct.size(); ++i)
        tempos += (i ? ", " : "") + Texts::format("style.builder.tempoin", {distinct[i].second, distinct[i].first});
    messages_.add(MessageList::Kind::warning, "", Texts::format("style.builder.tempos", {tempos, tempo_}));
}

void StyleBuilder::setretrigger(int track, bool on) {
    // A track without this setting is passed over silently, which also keeps the index to tracks
    // that have one. setwrap, settension and setlongnotes work the same way.
    if (trackhasretrigger(track)) retrigger_[static_cast<size_t>(track)] = on;
}

void StyleBuilder::setwrap(int track, int wrapminus1) {
    if (trackhaswrap(track)) wrap_[static_cast<size_t>(track)] = wrapminus1;
}

void StyleBuilder::settension(int track, bool on) {
    if (trackhastension(track)) tension_[static_cast<size_t>(track)] = on;
}

void StyleBuilder::setlongnotes(int track) {
    if (trackhasretrigger(track)) longnotes_[static_cast<size_t>(track)] = true;
}

// The answer says whether the text starts with one of the four keywords, not whether any item in
// it was usable, so a caller can tell settings from other text. The keywords must be in capitals
// at the very first character.
bool StyleBuilder::applysettingstext(int variation, int chordvariation, const std::string& text) {
    const std::string_view view(text);
    if (matchesat(view, 0, "CHORDMAP:")) {
        size_t pos = std::strlen("CHORDMAP:");
        while (pos < view.size()) {
            const char c = view[pos];
            if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
                ++pos;
                continue;
            }
            size_t length = 0;
            const int chordtype = chordtypeat(view, pos, length);
            if (chordtype < 0) {
                ++pos;
                continue;
            }
            // The chord types listed are pointed at the variant the text belongs to. The other
            // three keywords set tracks of the whole style and do not use the variant.
            setchordmap(variation, chordtype, chordvariation);
            pos += length;
        }
        return true;
    }
    if (matchesat(view, 0, "RETRIGGER:")) {
        scansettings(*this, view, std::strlen("RETRIGGER:"), Setting::retrigger);
        return true;
    }
    if (matchesat(view, 0, "WRAP:")) {
        scansettings(*this, view, std::strlen("WRAP:"), Setting::wrap);
        return true;
    }
    if (matchesat(view, 0, "TENSION:")) {
        scansettings(*this, view, std::strlen("TENSION:"), Setting::tension);
        return true;
    }
    return false;
}

// Call this when a variant's events are in and before the patterns are searched: it brings the
// tracks to the length of the longest one and gives each measure its meter, which matchrun
// compares.
void StyleBuilder::finishvariant(int variant, const std::function<int(uint32_t)>& metercodeof) {
    if (variant < 0 || variant >= stylevariants) return;
    uint32_t count = 0;
    for (int t = 0; t < styletracks; ++t) count = std::max(count, tracklist(variant, t).count());
    measures_[static_cast<size_t>(variant)] = count;
    // Shorter tracks get further measures, so that block(i) exists on every track in the loop
    // below.
    for (int t = 0; t < styletracks; ++t) tracklist(variant, t).ensuremeasures(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t code = static_cast<uint8_t>(metercodeof(i));
        for (int t = 0; t < styletracks; ++t) tracklist(variant, t).block(i)->meter_ = code;
    }
}

// --- pattern search ---

void StyleBuilder::hashmeasures() {
    for (MeasureList& list : tracks_)
        for (uint32_t i = 0; i < list.count(); ++i) list.block(i)->computehash();
    // The index is sorted by hash, so new hashes make its order worthless.
    indexfresh_ = false;
}

const std::vector<StyleBuilder::Place>& StyleBuilder::places() {
    if (indexfresh_) return places_;
    places_.clear();
    for (uint32_t l = 0; l < tracks_.size(); ++l) {
        const MeasureList& list = tracks_[l];
        // An empty measure never matches, so it is not filed.
        for (uint32_t i = 0; i < list.count(); ++i)
            if (!list.block(i)->isempty()) places_.push_back(Place{list.block(i)->hash_, l, i});
    }
    // placesof and markruns need this order: by hash, then list, then measure.
    std::sort(places_.begin(), places_.end());
    indexfresh_ = true;
    return places_;
}

std::pair<std::vector<StyleBuilder::Place>::const_iterator, std::vector<StyleBuilder::Place>::const_iterator>
StyleBuilder::placesof(uint32_t hash, uint32_t first, uint32_t last) {
    // Both list numbers are included, as the bounds run from measure 0 of the first to the highest
    // measure number of the last. The iterators point into places_ and hold until it is rebuilt;
    // marking measures does not rebuild it.
    const std::vector<Place>& all = places();
    return {std::lower_bound(all.begin(), all.end(), Place{hash, first, 0}),
            std::upper_bound(all.begin(), all.end(), Place{hash, last, UINT32_MAX})};
}

// Compares count measures and answers with their total length, or 0 as soon as one differs, so no
// part of a run counts. With a pattern number it also marks the target, but only after the whole
// run has matched. With -1 it only compares.
uint32_t StyleBuilder::matchrun(const MeasureList& source, uint32_t start, MeasureList& target, uint32_t targetstart,
                                uint32_t count, int pattern) {
    if (source.count() == 0 || target.count() == 0 || count == 0) return 0;
    uint32_t equal = 0;
    for (uint32_t k = 0; k < count; ++k) {
        const MeasureBlock* a = source.block(start + k);
        const MeasureBlock* b = target.block(targetstart + k);
        if (a == nullptr || b == nullptr) return 0;
        if (a->hash_ != b->hash_ || a->length() != b->length() || a->meter_ != b->meter_) return 0;
        // Only the target is asked whether it is already taken. The source may be: markruns meets
        // the source's own place too, marks it, and goes on comparing later places with its data.
        if (b->refersto() || a->isempty() || b->isempty()) return 0;
        // Equal hashes do not prove equal measures, so the bytes decide.
        if (a->data() != b->data()) return 0;
        equal += a->length();
    }
    if (pattern >= 0 && pattern < stylepatterns) {
        for (uint32_t k = 0; k < count; ++k) {
            MeasureBlock* b = target.block(targetstart + k);
            b->pattern_ = static_cast<int8_t>(pattern);
            b->patternpos_ = static_cast<uint8_t>(k);
        }
    }
    return equal;
}

// Fills counts[k] with the number of places where the first k measures from start occur, the
// source itself included, and returns the longest k tried. Places may overlap: three equal
// measures in a row give counts 3, 2 and 1 for the runs of one, two and three.
uint32_t StyleBuilder::countruns(int variant, int track, uint32_t start, uint32_t maxcount,
                                 std::array<uint32_t, maxrun + 1>& counts) {
    counts.fill(0);
    const MeasureList& source = tracks_[listindex(variant, track)];
    maxcount = std::min<uint32_t>(maxcount, maxrun);
    // A start behind the end gives 0, which also keeps the subtraction from wrapping. The run then
    // stops before the first measure that already belongs to a pattern.
    maxcount = start < source.count() ? std::min(maxcount, source.count() - start) : 0;
    uint32_t n = 0;
    while (n < maxcount && !source.block(start + n)->refersto()) ++n;
    if (n == 0 || tracks_.empty()) return 0;
    // Every place from the variant's first list on whose first measure can match.
    const auto [first, last] = placesof(source.block(start)->hash_, static_cast<uint32_t>(listindex(variant, 0)),
                                        static_cast<uint32_t>(tracks_.size() - 1));
    for (auto place = first; place != last; ++place) {
        MeasureList& target = tracks_[place->list];
        const uint32_t j = place->measure;
        for (uint32_t k = 1; k <= n && j + k - 1 < target.count(); ++k) {
            // A longer run cannot match once a measure differs, so counts never rises from one k
            // to the next; findpatterns builds on that.
            if (matchrun(source, start + k - 1, target, j + k - 1, 1, -1) == 0) break;
            ++counts[k];
        }
    }
    return n;
}

bool StyleBuilder::copypattern(int pattern, int variant, int track, uint32_t start, uint32_t count) {
    if (pattern < 0 || pattern >= stylepatterns) return false;
    patternsfresh_ = false;
    const MeasureList& source = tracks_[listindex(variant, track)];
    // Checked before the pattern list is reset, so a run that reaches past the source leaves the
    // pattern as it was.
    if (start + count > source.count()) return false;
    MeasureList& target = patternlist(pattern);
    target.reset(count);
    for (uint32_t k = 0; k < count; ++k) target.block(k)->copyfrom(*source.block(start + k));
    return true;
}

uint32_t StyleBuilder::markruns(int variant, int track, uint32_t start, uint32_t count, int pattern) {
    patternsfresh_ = false;
    const MeasureList& source = tracks_[listindex(variant, track)];
    const MeasureBlock* head = source.block(start);
    if (head == nullptr || count == 0) return 0;
    uint32_t marked = 0;
    // Only places whose first measure can match are tried. A run marked in one list changes what
    // matches in that list only, so the lists can be taken in the order of the places; within a
    // list, left to right, a run taken is not looked into again.
    const auto [first, last] = placesof(head->hash_, 0, static_cast<uint32_t>(tracks_.size()));
    uint32_t list = UINT32_MAX;
    uint32_t next = 0;
    for (auto place = first; place != last; ++place) {
        // next holds the first measure after the run last taken in this list, so it starts again
        // at 0 with each new list.
        if (place->list != list) {
            list = place->list;
            next = 0;
        }
        MeasureList& target = tracks_[list];
        const uint32_t j = place->measure;
        // The second test must come before the third, whose unsigned subtraction would wrap for a
        // list shorter than the run. With runs of 2 in a list of 3, only starts 0 and 1 are tried,
        // and 1 is skipped once 0 was taken.
        if (j < next || target.count() < count || j > target.count() - count) continue;
        if (matchrun(source, start, target, j, count, pattern) != 0) {
            next = j + count;
            ++marked;
        }
    }
    return marked;
}

// A greedy search: going through the variants, tracks and measures in order, the first run found
// to repeat takes the next free pattern and its places at once, until the patterns are used up.
void StyleBuilder::findpatterns() {
    // Marks from an earlier search have to go first, because countruns stops at marked measures
    // and matchrun refuses them.
    for (MeasureList& list : tracks_)
        for (uint32_t i = 0; i < list.count(); ++i) list.block(i)->clearreference();
    for (MeasureList& list : patterns_) list.reset(0);
    hashmeasures();
    int patterns = 0;
    std::array<uint32_t, maxrun + 1> counts{};
    for (int v = 0; v < stylevariants && patterns < stylepatterns; ++v) {
        for (int t = 0; t < styletracks && patterns < stylepatterns; ++t) {
            const uint32_t count = tracks_[listindex(v, t)].count();
            for (uint32_t j = 0; j < count && patterns < stylepatterns; ++j) {
                const uint32_t n = countruns(v, t, j, std::min<uint32_t>(count - j, maxrun), counts);
                // A count of 1 is the measure itself, so there is nothing to share. n is 0 for
                // measures that an earlier pattern has taken, which is how the loop gets past
                // them.
                if (n == 0 || counts[1] < 2) continue;
                uint32_t length = 1;
                // As counts never rises, this finds the longest run that occurs as often as its
                // first measure alone: counts 3, 3, 2 give a length of 2.
                for (uint32_t k = 1; k <= n; ++k)
                    if (counts[k] >= counts[length]) length = k;
                // The number moves on only when a place was marked; otherwise the next run
                // overwrites this pattern list.
                if (copypattern(patterns, v, t, j, length) && markruns(v, t, j, length, patterns) > 0) ++patterns;
            }
        }
    }
    patterncount_ = patterns;
    // Has to come last, since copypattern and markruns clear it.
    patternsfresh_ = true;
}

// Picks the meter that the first measures of the track lists have most often. Empty lists have no
// vote, a tie goes to the meter seen first, and a style without measures gets the default.
int StyleBuilder::stylemeter() const {
    // Only the first ten distinct meters are counted.
    constexpr size_t maxmeters = 10;
    std::vector<std::pair<int, int>> seen;
    for (const MeasureList& list : tracks_) {
        const MeasureBlock* first = list.block(0);
        if (first == nullptr) continue;
        auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& e) { return e.first == first->meter_; });
        if (it != seen.end())
            ++it->second;
        else if (seen.size() < maxmeters)
            seen.emplace_back(first->meter_, 1);
    }
    int best = defaultmetercode;
    int bestcount = 0;
    for (const auto& [meter, count] : seen)
        if (count > bestcount) {
            best = meter;
            bestcount = count;
        }
    return best;
}

uint32_t StyleBuilder::stylesize() const {
    uint32_t size = styleheadersize;
    for (const MeasureList& list : tracks_) size += list.serialsize();
    for (const MeasureList& list : patterns_) size += list.serialsize();
    return size;
}

bool StyleBuilder::checklimits() {
    // The patterns come before the size, because stylesize adds up the pattern lists too.
    if (!patternsfresh_) findpatterns();
    bool ok = true;
    for (int v = 0; v < stylevariants; ++v) {
        uint32_t count = 0;
        for (int t = 0; t < styletracks; ++t) count = std::max(count, tracks_[listindex(v, t)].count());
        // Goes on after a variant that is too long, so that one call names them all and the size
        // as well.
        if (count > maxvariantmeasures || overlong_[static_cast<size_t>(v)]) {
            const std::string& file = variantfile_[static_cast<size_t>(v)];
            const std::string name = variantname(indexvariation(v), indexchordvariation(v));
            messages_.add(
                file.empty()
                    ? Texts::format("style.builder.toolong", {name, maxvariantmeasures, maxvariantmeasures})
                    : Texts::format("style.builder.toolongfile", {name, maxvariantmeasures, maxvariantmeasures, file}));
            ok = false;
        }
    }
    const uint32_t size = stylesize();
    if (size > static_cast<uint32_t>(stylemaxsize)) {
        messages_.add(Texts::format("style.builder.stylesize", {size, stylemaxsize}));
        ok = false;
    }
    return ok;
}

// Only the track and pattern data go to the stream. The header is filled in but not written, so
// that is left to the caller, who has the offsets only after this call.
bool StyleBuilder::writedata(std::FILE* stream, StyleHeader& header) {
    if (!checklimits()) return false;

    // Zeros first, so that a name shorter than the field leaves nothing of an older one behind it.
    std::fill(header.stylename.begin(), header.stylename.end(), 0);
    std::copy_n(name_.begin(), std::min(name_.size(), header.stylename.size()), header.stylename.begin());
    header.tempo = static_cast<uint8_t>(tempo_ - StyleHeader::tempobias);
    header.meter = static_cast<uint8_t>(stylemeter());
    header.retrigger = 0;
    header.tension = 0;
    for (int t = firstretriggertrack; t < styletracks; ++t) {
        const size_t i = static_cast<size_t>(t);
        // The bit is the track number itself, so track 3 sets 8, whereas wrap below is counted
        // from the first track that has the setting.
        if (retrigger_[i]) header.retrigger |= static_cast<uint8_t>(1u << t);
        header.wrap[i - firstretriggertrack] = static_cast<uint8_t>(wrap_[i]);
        if (trackhastension(t) && tension_[i]) header.tension |= static_cast<uint8_t>(1u << t);
    }
    for (size_t t = 0; t < styletracks; ++t) {
        // The defaults are stored in the builder as well, so after this call these settings count
        // as given.
        if (trackprogram_[t] < 0) trackprogram_[t] = 0;
        if (trackbank_[t] < 0) trackbank_[t] = isdrumtrack(static_cast<int>(t)) ? drumbankdefault : 0;
        if (trackvolume_[t] < 0) trackvolume_[t] = defaultvolume;
        if (trackpan_[t] < 0) trackpan_[t] = panprogram;
        header.trackprogram[t] = static_cast<uint8_t>(trackprogram_[t]);
        header.trackbank[t] = static_cast<uint8_t>(trackbank_[t]);
        header.trackvolume[t] = static_cast<uint8_t>(trackvolume_[t]);
        header.trackpan[t] = static_cast<uint8_t>(trackpan_[t]);
    }
    for (size_t i = 0; i < stylevariants; ++i) {
        header.variantkey[i] = static_cast<uint8_t>(keys_[i]);
        header.variantmeasures[i] = static_cast<uint8_t>(measures_[i] & 0xFF);
    }
    // Entries above 127 are left out, and the header keeps what it held there, so the caller must
    // pass one with usable values.
    for (size_t v = 0; v < stylevariations; ++v)
        for (size_t c = 0; c < stylechordtypes; ++c)
            if (chordmap_[v][c] <= 127) header.chordmap[v][c] = chordmap_[v][c];
    for (size_t p = 0; p < stylepatterns; ++p) {
        const MeasureBlock* first = patterns_[p].block(0);
        header.patternmeter[p] = first ? first->meter_ : static_cast<uint8_t>(defaultmetercode);
        header.patternmeasures[p] = static_cast<uint8_t>(patterns_[p].count() & 0xFF);
    }

    std::vector<uint8_t> data;
    data.reserve(stylesize() - styleheadersize);
    uint32_t offset = styleheadersize;
    // Entry i is where list i starts and the entry after it where it ends, counted from the start
    // of the header. Lists of 40 and 25 bytes give the header size, then 40 more, then 65 more.
    // Tracks come first, so the pattern entries follow on from them.
    header.offsettable[0] = static_cast<uint16_t>(offset);
    size_t entry = 1;
    for (MeasureList& list : tracks_) {
        offset += list.serialise(data);
        header.offsettable[entry++] = static_cast<uint16_t>(offset);
    }
    for (MeasureList& list : patterns_) {
        offset += list.serialise(data);
        header.offsettable[entry++] = static_cast<uint16_t>(offset);
    }
    // Without data there is nothing to write and that counts as success, but a missing stream
    // fails either way.
    return stream != nullptr && (data.empty() || FileOps::write(data.data(), data.size(), stream) == data.size());
}
