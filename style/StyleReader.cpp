/*
 * Reads one variant of a style from a style file and turns it into MIDI: a file, bytes in memory,
 * or decoded messages for each track. open() checks the head and locates the slot; read() loads
 * the slot and decodes the header, the variant's tracks and the patterns they use, which
 * writemidi() and decodetracks() require. choosevariant() keeps the slot's bytes but drops the
 * loaded state, so read() must follow it. Track events pass from MeasureWalk through TrackPlay and
 * decodemeasure() into pending_, and are sorted by time before use.
 */
#include "style/StyleReader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "keyboard/KeyboardDescription.h"
#include "keyboard/MapProgram.h"
#include "keyboard/ResourcePath.h"
#include "midi/MidiWriter.h"
#include "midi/TextTypes.h"
#include "style/FileHeadLayout.h"
#include "style/StyleCursor.h"
#include "text/Texts.h"

namespace {

// These are keys that Texts turns into the message, not the message itself.
constexpr const char* invalidstyle = "style.invalid";
constexpr const char* invalidoffsets = "style.invalidoffsets";
// An existing style file that fails to open or read: never to be taken for a missing or empty one.
constexpr const char* cannotread = "style.unreadable";
constexpr const char* writeerror = "style.writemidifailed";
// Written into every variant file as its title: file content, the same in every language.
constexpr const char* convertertitle = "KORG-i Style to MIDI file converter";
// Bytes of the file head read by open(): magic, kind and the four directory fields.
constexpr size_t fileheadfields = 32;
// The magic and kind part of the file head that must be present at all.
constexpr size_t fileheadmagic = 16;
// Four 6-byte entries: address, the byte 4, the 16-bit size.
constexpr size_t sizedirectorybytes = 24;
// The set-up messages of a keyboard description are taken into a buffer of this size.
constexpr size_t midiinitcapacity = 256;
// MIDI data bytes are 7 bits; larger stored values are clipped so the file stays readable.
constexpr int maxdatabyte = 127;
// Index of the last track entry in the offset table.
constexpr int lasttrackentry = styletracklists;

std::string novariant(int variation, int chordvariation) {
    return Texts::format("style.novariant", {variation, chordvariation});
}

int databyte(int value) {
    return std::clamp(value, 0, maxdatabyte);
}

// Reads up to `count` bytes at `offset`; the result is shorter when the file ends first. `ioerror`
// tells a failing file from one that is only short.
std::vector<uint8_t> readat(std::FILE* file, uint64_t offset, size_t count, bool& ioerror) {
    std::vector<uint8_t> bytes(count);
    ioerror = false;
    if (offset > static_cast<uint64_t>(std::numeric_limits<long>::max()) ||
        FileOps::seek(file, static_cast<long>(offset), SEEK_SET) != 0) {
        // An offset that a long cannot hold lies past the end of a file measured with a long, so
        // it counts as a short file. A failed seek within that range is a failing file.
        ioerror = offset <= static_cast<uint64_t>(std::numeric_limits<long>::max());
        return {};
    }
    const size_t got = FileOps::read(bytes.data(), count, file);
    ioerror = got < count && FileOps::error(file);
    // Reading up to the end leaves a mark on the stream; it is cleared so that the next read on
    // the same handle starts afresh.
    FileOps::clearerror(file);
    bytes.resize(got);
    return bytes;
}

// The file's length, or false when it cannot be measured.
bool measurefile(std::FILE* file, uint64_t& length) {
    length = 0;
    if (FileOps::seek(file, 0, SEEK_END) != 0) return false;
    const long end = FileOps::tell(file);
    // The position goes back to the start, and length stays 0 when a step fails.
    if (end < 0 || FileOps::seek(file, 0, SEEK_SET) != 0) return false;
    length = static_cast<uint64_t>(end);
    return true;
}

// "WRAP:" with the items "A=1" and "B=2" gives "WRAP:A=1,B=2"; without items the keyword stands
// alone.
std::string joined(const std::string& keyword, const std::vector<std::string>& items) {
    std::string text = keyword;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) text += ",";
        text += items[i];
    }
    return text;
}

// The MIDI writer of one variant file: its error and warning texts go into the reader's messages.
class VariantWriter : public MidiWriter {
public:
    VariantWriter(const std::string& path, MessageList& messages) : MidiWriter(path.c_str()), messages_(messages) {}
    VariantWriter(const std::string& name, std::vector<uint8_t>& memory, MessageList& messages)
        : MidiWriter(name.c_str(), memory), messages_(messages) {}
    void error(const char* message) override { messages_.add(message); }
    void warning(const char* message) override { messages_.add(message); }

private:
    // Borrowed from the reader. The writers are locals of writemidi(), so the list outlives them.
    MessageList& messages_;
};

// Puts the messages in time order, keeping the order of queueing among equal times. They arrive
// nearly in order (a measure's events in turn, note ends a little later), so insertion sorting them
// takes a few steps per message; when it would take many, a merge sort does the rest.
void sortbytime(std::vector<TrackMessage>& messages) {
    // 100 messages may take 800 moves in all before the merge sort takes over.
    constexpr size_t stepspermessage = 8;
    const size_t budget = stepspermessage * messages.size();
    size_t steps = 0;
    for (size_t i = 1; i < messages.size(); ++i) {
        // Equal times count as in order, which keeps messages of one time in the order they were
        // queued.
        if (messages[i - 1].time <= messages[i].time) continue;
        const TrackMessage moving = messages[i];
        size_t j = i;
        for (; j > 0 && messages[j - 1].time > moving.time; --j) messages[j] = messages[j - 1];
        messages[j] = moving;
        steps += i - j;
        if (steps > budget) {
            // The part sorted so far still has equal times in queueing order, so a stable sort
            // from here ends with the same order as insertion would.
            std::stable_sort(messages.begin(), messages.end(),
                             [](const TrackMessage& a, const TrackMessage& b) { return a.time < b.time; });
            return;
        }
    }
}

}  // namespace

// Returns false in every case, so that a caller can record the text and leave in one statement.
bool StyleReader::fail(const std::string& text) {
    messages_.add(text);
    return false;
}

// Brings the reader back to a state where nothing is open. Unlike open(), it also clears the
// notices and lets the next invalid event be reported again.
void StyleReader::reset() {
    messages_.clear();
    notices_.clear();
    invalidreported_ = false;
    owndescriptions_.clear();
    file_.reset();
    path_.clear();
    style_ = variation_ = chordvariation_ = 0;
    kind_ = stylekind;
    styleoffset_ = filelength_ = 0;
    sizes_ = {};
    slot_.clear();
    slotread_ = false;
    opened_ = loaded_ = empty_ = false;
    header_ = StyleHeader::empty();
    variantkey_ = variantmeasures_ = 0;
    chordmap_ = {};
    for (auto& t : tracks_) t.clear();
    for (auto& p : patterns_) p.clear();
    patternused_ = {};
    pending_.clear();
    // clear() alone keeps the memory; this asks for it to be released as well.
    pending_.shrink_to_fit();
}

// opened_ becomes true only at the very end, so after an early return read() and choosevariant()
// refuse to work. The file's head is checked before the slot and variant numbers, so a file of the
// wrong kind is reported as such even when the numbers are wrong too.
bool StyleReader::open(const std::string& path, int style, int variation, int chordvariation) {
    messages_.clear();
    if (path.empty()) return fail(Texts::text("style.noname"));
    file_.reset();
    slot_.clear();
    slotread_ = false;
    opened_ = loaded_ = empty_ = false;
    path_ = path;
    style_ = style;
    variation_ = variation;
    chordvariation_ = chordvariation;

    file_.reset(FileOps::open(path.c_str(), "rb"));
    if (!file_) {
        std::error_code ec;
        // The form with an error code does not throw when the path cannot be examined; such a path
        // is reported as not found.
        return fail(Texts::text(std::filesystem::exists(path, ec) ? cannotread : "style.notfound"));
    }
    bool ioerror = false;
    std::vector<uint8_t> head;
    if (measurefile(file_.get(), filelength_))
        head = readat(file_.get(), 0, fileheadfields, ioerror);
    else
        ioerror = true;
    if (ioerror) return fail(Texts::text(cannotread));
    // 16 bytes cover the bytes indexed below. A head of 16 to 31 bytes gets past this test and is
    // refused when the cursor fails on the directory fields.
    if (head.size() < fileheadmagic) return fail(Texts::text(invalidstyle));
    StyleCursor cursor(head.data(), head.size());
    const uint8_t* magic = cursor.take(4);
    uint8_t kindbyte = head[4];
    if (!magic || magic[0] != 'K' || magic[1] != 'O' || magic[2] != 'R' || magic[3] != 'G' || head[6] != 4)
        return fail(Texts::text(invalidstyle));
    if (kindbyte == '9' || kindbyte == '<') {
        kind_ = stylekind;
    } else {
        // The kind is recorded before failing, so it can still be told from kind_ that the file
        // was of the other kind.
        kind_ = (kindbyte == 'M' || kindbyte == 'I') ? otherkind : stylekind;
        return fail(Texts::text(invalidstyle));
    }
    // Must come before the slot number is used as an index into sizes_.
    if (style < 0 || style >= styleslots) return fail(Texts::text("style.noslot"));
    if (!isvariant(variation, chordvariation)) return fail(novariant(variation, chordvariation));

    cursor.seek(16);
    const uint32_t namedirectory = cursor.le32();
    const uint32_t namedirectorysize = cursor.le32();
    uint32_t sizedirectory = cursor.le32();
    uint32_t sizedirectorysize = cursor.le32();
    // A head the writer could not keep is no valid style file here either: what one program takes,
    // the other takes too.
    if (cursor.failed() || !directoriesfit(namedirectory, namedirectorysize, sizedirectory, sizedirectorysize))
        return fail(Texts::text(invalidstyle));
    std::vector<uint8_t> directory = readat(file_.get(), sizedirectory, sizedirectorybytes, ioerror);
    if (ioerror) return fail(Texts::text(cannotread));
    if (directory.size() < sizedirectorybytes) return fail(Texts::text(invalidstyle));
    StyleCursor entries(directory.data(), directory.size());
    // The styles lie one after the other behind the size directory. With the directory at 100, 24
    // bytes long, and slots of 2000 and 3000 bytes, slot 2 starts at 5124. The sum is kept in 64
    // bits because the two 32-bit fields alone can exceed 32.
    uint64_t offset = static_cast<uint64_t>(sizedirectory) + sizedirectorysize;
    for (int slot = 0; slot < styleslots; ++slot) {
        entries.skip(4);  // address and the byte 4: only the sizes locate the styles
        sizes_[slot] = entries.le16();
        // All sizes are kept, but only the slots before the wanted one move its start.
        if (slot < style) offset += sizes_[slot];
    }
    styleoffset_ = offset;
    opened_ = true;
    return true;
}

// Switches to another variant of the open style. The slot's bytes stay in slot_, so the next
// read() decodes them without going back to the file.
bool StyleReader::choosevariant(int variation, int chordvariation) {
    messages_.clear();
    if (!opened_) return fail(Texts::text("style.notopen"));
    loaded_ = empty_ = false;
    if (!isvariant(variation, chordvariation)) {
        // A variant that does not exist closes the reader: read() fails until open() succeeds
        // again.
        opened_ = false;
        return fail(novariant(variation, chordvariation));
    }
    variation_ = variation;
    chordvariation_ = chordvariation;
    return true;
}

// Reads the slot into slot_ once for each open(); later calls return at once, whichever variant is
// chosen.
bool StyleReader::loadstyle() {
    if (slotread_) return true;
    size_t size = sizes_[style_];
    // A slot shorter than the header has nothing to decode.
    if (size < static_cast<size_t>(styleheadersize))
        return fail(Texts::format("style.shortslot",
                                  {style_, static_cast<long long>(size), static_cast<long long>(styleheadersize)}));
    // filelength_ was measured by open(), so this catches a slot reaching past the end before
    // anything is read.
    if (styleoffset_ + size > filelength_)
        return fail(Texts::format("style.truncated",
                                  {style_, static_cast<long long>(size), static_cast<long long>(styleoffset_),
                                   static_cast<long long>(filelength_)}));
    bool ioerror = false;
    slot_ = readat(file_.get(), styleoffset_, size, ioerror);
    if (ioerror) return fail(Texts::text(cannotread));
    // The file may have become shorter since it was measured, so the count actually read is
    // compared too.
    if (slot_.size() != size)
        return fail(Texts::format("style.truncatedat", {style_, static_cast<long long>(styleoffset_)}));
    slotread_ = true;
    return true;
}

// Decodes the chosen variant, clearing all tracks and patterns of the previous one first. An empty
// style is a special case: the result is false with a message, yet loaded_ is true, so the variant
// can still be converted.
bool StyleReader::read() {
    messages_.clear();
    empty_ = loaded_ = false;
    for (auto& t : tracks_) t.clear();
    for (auto& p : patterns_) p.clear();
    patternused_ = {};
    for (auto& measures : patternmeasures_) measures.clear();
    if (!opened_) return fail(Texts::text("style.notopen"));

    if (!loadstyle()) return false;
    const std::vector<uint8_t>& style = slot_;
    StyleCursor cursor(style.data(), style.size());
    if (!header_.decode(cursor)) return fail(Texts::text(invalidstyle));

    int index = variantindex(variation_, chordvariation_);
    variantkey_ = header_.variantkey[index];
    variantmeasures_ = header_.variantmeasures[index];
    for (int c = 0; c < stylechordtypes; ++c) {
        int value = header_.chordmap[variation_][c];
        // A value above the variation's last chord variation counts as 0, so that later
        // comparisons see valid numbers.
        chordmap_[c] = value > lastchordvariation(variation_) ? 0 : value;
    }
    for (int p = 0; p < stylepatterns; ++p) {
        patterns_[p].setmeter(header_.patternmeter[p]);
        patterns_[p].setmeasures(header_.patternmeasures[p]);
    }

    const size_t size = style.size();
    auto outside = [&](int entry, size_t end) {
        return fail(
            Texts::format("style.offsetbeyond", {entry, static_cast<long long>(end), static_cast<long long>(size)}));
    };
    // From here on, d is the end of the data walked so far, which is the start of the next block.
    // Entry 0 gives the start of the first track and each later entry the end of its own.
    size_t d = header_.offsettable[0];
    if (d > size) return outside(0, d);
    // Behind entry 0 the table holds six tracks for each variant in turn: the variant with index 2
    // has entries 13 to 18.
    const int firstentry = 1 + styletracks * index;
    bool anyloaded = false;
    for (int entry = 1; entry <= lasttrackentry; ++entry) {
        size_t b = header_.offsettable[entry];
        // An entry not beyond d has no data and leaves d alone. With the entries 1168, 1200, 1200,
        // 1260, track entry 1 has 32 bytes, entry 2 none and entry 3 has 60.
        if (b <= d) continue;
        // Checked for the tracks of every variant, not just the chosen one, as d must be right for
        // the blocks that follow.
        if (b > size) return outside(entry, b);
        if (entry >= firstentry && entry < firstentry + styletracks) {
            cursor.seek(d);
            tracks_[entry - firstentry].load(cursor, b - d);
            anyloaded = true;
        }
        d = b;
    }
    // Without track data the variant lasts no measures, whatever the header says, so TrackPlay and
    // writeconductor() have nothing to step through.
    if (!anyloaded) variantmeasures_ = 0;
    // The last track ends where the first begins: no variant of the style has track data.
    if (header_.offsettable[lasttrackentry] == header_.offsettable[0]) {
        empty_ = true;
        loaded_ = true;
        return fail(Texts::text("style.empty"));
    }

    // Counts each track's measures up to its end event and marks the patterns they refer to. This
    // has to precede the pattern loop, which loads only marked patterns.
    for (auto& track : tracks_) {
        int measures = 0;
        for (size_t k = 0; k < track.eventcount(); ++k) {
            StyleEvent e = track.event(k);
            if (e.isend()) break;
            if (!e.ismeasure()) continue;
            ++measures;
            // The pattern number is a whole byte of the event and may exceed the table, so it is
            // tested before use as an index.
            if (e.isreference() && e.pattern() < stylepatterns) patternused_[e.pattern()] = true;
        }
        track.setmeasures(measures);
    }

    for (int p = 0; p < stylepatterns; ++p) {
        int entry = lasttrackentry + 1 + p;
        size_t e = header_.offsettable[entry];
        // Pattern offsets may stay equal, meaning no data, but must not go back; unlike in the
        // track loop, a smaller one is an error.
        if (e < d) return fail(Texts::text(invalidoffsets));
        if (e > size) return outside(entry, e);
        if (patternused_[p]) {
            cursor.seek(d);
            patterns_[p].load(cursor, e - d);
            // Needs the events just loaded; MeasureWalk relies on this list to find the pattern's
            // measures.
            findpatternmeasures(p);
        }
        d = e;
    }
    loaded_ = true;
    return true;
}

int StyleReader::trackprogram(int track) const {
    return track >= 0 && track < styletracks ? header_.trackprogram[track] : 0;
}

int StyleReader::trackbank(int track) const {
    return track >= 0 && track < styletracks ? header_.trackbank[track] : 0;
}

int StyleReader::trackvolume(int track) const {
    return track >= 0 && track < styletracks ? header_.trackvolume[track] : 0;
}

// An invalid track answers panprogram, the value for which writetrack() sends no pan message.
int StyleReader::trackpan(int track) const {
    return track >= 0 && track < styletracks ? header_.trackpan[track] : panprogram;
}

int StyleReader::chordmap(int chordtype) const {
    return chordtype >= 0 && chordtype < stylechordtypes ? chordmap_[chordtype] : 0;
}

const EventBlock& StyleReader::track(int track) const {
    // A reference must refer to something, so an invalid track gets one shared empty block.
    static const EventBlock none;
    return track >= 0 && track < styletracks ? tracks_[track] : none;
}

const Pattern& StyleReader::pattern(int pattern) const {
    static const Pattern none;
    return pattern >= 0 && pattern < stylepatterns ? patterns_[pattern] : none;
}

bool StyleReader::patternused(int pattern) const {
    return pattern >= 0 && pattern < stylepatterns && patternused_[pattern];
}

MeasureLocation StyleReader::findmeasure(int track, int m) const {
    if (track < 0 || track >= styletracks) return {};
    // The leading :: is needed: without it the member function of the same name would hide the
    // free one.
    return ::findmeasure(tracks_[track], m, patterns_);
}

// Maps a bank and program of the source keyboard to MIDI numbers on the target. A result is filled
// in even when the answer is false, and the callers here use it without looking at the answer.
bool StyleReader::mapprogramwith(const std::string& sourcepath, const std::string& targetpath, int bank, int program,
                                 MidiProgram& result) {
    const KeyboardDescription& source = descriptions_->get(sourcepath);
    // This runs for each program event, so a missing keyboard is reported only when the text is
    // not in the list yet.
    if (!source.isopen() && !messages_.contains(Texts::text("style.nosourcekeyboard")))
        messages_.add(Texts::text("style.nosourcekeyboard"));
    const KeyboardDescription& target = descriptions_->get(targetpath);
    if (!target.isopen() && !messages_.contains(Texts::text("style.notargetkeyboard")))
        messages_.add(Texts::text("style.notargetkeyboard"));
    // Results are remembered only when both descriptions are open; otherwise a failure would stay
    // in the cache.
    const bool cacheable = source.isopen() && target.isopen();
    // The source path is not part of the key. That holds while the callers all pass the path of
    // stylekeyboard; a second source keyboard would need it in the key.
    const auto key = std::make_tuple(targetpath, bank, program);
    if (auto known = descriptions_->programs.find(key); cacheable && known != descriptions_->programs.end()) {
        // Element 0 tells whether the mapping succeeded, the other three are bank MSB, bank LSB
        // and program. Failures are cached as well.
        result = MidiProgram{known->second[1], known->second[2], known->second[3]};
        return known->second[0] != 0;
    }
    // What remains when no mapping is found: the program number unchanged, in bank 0/0.
    result = MidiProgram{0, 0, program};
    int targetbank = 0;
    int targetprogram = 0;
    if (!mapprogram(source, bank, program, target, targetbank, targetprogram)) {
        if (cacheable) descriptions_->programs[key] = {0, result.msb, result.lsb, result.program};
        return false;
    }
    int msb = 0;
    int lsb = 0;
    int midiprog = 0;
    target.midiprogram(targetbank, targetprogram, msb, lsb, midiprog);
    result = MidiProgram{msb, lsb, midiprog};
    if (cacheable) descriptions_->programs[key] = {1, msb, lsb, midiprog};
    return true;
}

// Goes to notices_, which the next call does not clear as it clears messages_. Bytes are shown as
// two hex digits, so 10 reads "0A".
void StyleReader::reportinvalidevent(const StyleEvent& event) {
    auto hex = [](int value) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(value));
        return std::string(digits);
    };
    notices_.add(MessageList::Kind::notice, path_, Texts::format("style.invalidcommand", {hex(event.command())}));
    notices_.add(MessageList::Kind::notice, path_,
                 Texts::format("style.invalidbytes",
                               {hex(event.byte(0)), hex(event.byte(1)), hex(event.byte(2)), hex(event.byte(3))}));
}

// Messages with a single data byte, such as program changes, pass 0 as the second.
void StyleReader::queue(uint32_t time, int status, int data1, int data2) {
    pending_.push_back(
        Pending{time, static_cast<uint8_t>(status), {static_cast<uint8_t>(data1), static_cast<uint8_t>(data2)}});
}

// Lists where each measure of pattern p begins, so that measure n is found by index. Measure
// events at 0 and 9 before an end event at 15 give the list 0, 9.
void StyleReader::findpatternmeasures(int p) {
    std::vector<int32_t>& measures = patternmeasures_[static_cast<size_t>(p)];
    measures.clear();
    const Pattern& pattern = patterns_[static_cast<size_t>(p)];
    for (size_t k = 0; k < pattern.eventcount(); ++k) {
        StyleEvent e = pattern.event(k);
        if (e.isend()) break;
        // A reference inside a pattern is not followed. Its -1 holds the place, so the measures
        // after it keep their numbers.
        if (e.ismeasure()) measures.push_back(e.isreference() ? -1 : static_cast<int32_t>(k));
    }
}

// The measures of a track one after the other, each as findmeasure() of its number finds it: one walk
// over the track instead of a search from its start for every measure.
class StyleReader::MeasureWalk {
public:
    MeasureWalk(const StyleReader& reader, const EventBlock& track) : reader_(reader), track_(track) {}

    // The location of measure 0 at the first call, of measure 1 at the next, and so on.
    MeasureLocation next() {
        while (k_ < track_.eventcount()) {
            StyleEvent e = track_.event(k_++);
            if (e.isend()) {
                k_ = track_.eventcount();  // no measure after it
                break;
            }
            if (!e.ismeasure()) continue;
            // k_ already points behind the measure event, hence the 1 taken off.
            if (!e.isreference()) return {&track_, k_ - 1};
            // A reference: the measure at its place in its run of the pattern.
            if (e.referencekind() == StyleEvent::runstart) run_ = 0;
            const int n = run_++;
            const int p = e.pattern();
            if (p >= stylepatterns) return {};
            const std::vector<int32_t>& measures = reader_.patternmeasures(p);
            // A place the pattern lacks gives an empty location, but the reference has been
            // passed, so the next call goes on with the next measure.
            if (static_cast<size_t>(n) >= measures.size() || measures[static_cast<size_t>(n)] < 0) return {};
            return {&reader_.patterns_[static_cast<size_t>(p)], static_cast<size_t>(measures[static_cast<size_t>(n)])};
        }
        return {};
    }

private:
    const StyleReader& reader_;
    const EventBlock& track_;
    size_t k_ = 0;  // the next event to look at
    int run_ = 0;   // place inside the current run of pattern measures
};

// The number of measures comes from the variant, not the track: a longer track is cut there, a
// shorter one ends in calls that find nothing.
StyleReader::TrackPlay::TrackPlay(const StyleReader& reader, int track)
    : walk_(std::make_unique<MeasureWalk>(reader, reader.track(track))), measures_(reader.variantmeasures()) {}

// Defined here because destroying the unique_ptr needs the complete MeasureWalk, which only this
// source file has.
StyleReader::TrackPlay::~TrackPlay() = default;

bool StyleReader::TrackPlay::next(PlayedMeasure& measure) {
    while (measure_ < measures_) {
        ++measure_;
        const MeasureLocation location = walk_->next();
        // A measure that is not found takes no time: the next one found starts at the same time_.
        if (!location.found()) continue;
        const Meter meter = metersignature(location.metercode());
        measure.location = location;
        measure.start = time_;
        measure.end = time_ + static_cast<uint32_t>(measureticks(meter.numerator, meter.denominator));
        time_ = measure.end;
        // The measure's events up to the next measure or end event, the end of the data, or the first
        // invalid event.
        const EventBlock& block = *location.block;
        // played ends up one past the last event to play, so the events from location.event + 1 up
        // to but not including it belong to the measure.
        measure.played = location.event + 1;
        measure.stoppedbyinvalid = false;
        for (; measure.played < block.eventcount(); ++measure.played) {
            const StyleEvent::Kind kind = block.event(measure.played).kind();
            if (kind == StyleEvent::measure || kind == StyleEvent::end) break;
            if (kind == StyleEvent::invalid) {
                measure.stoppedbyinvalid = true;
                break;
            }
        }
        return true;
    }
    return false;
}

// Queues the MIDI messages of one measure in pending_, in the order of its events and not yet by
// time. Walk::skipped still lets the caller go on with the next measure; only Walk::stop ends the
// track.
StyleReader::Walk StyleReader::decodemeasure(const PlayedMeasure& measure, int channel) {
    const EventBlock& block = *measure.location.block;
    const uint32_t t0 = measure.start;
    // The played events are looked at once, through one pointer.
    const uint8_t* bytes = block.data().data();
    for (size_t k = measure.location.event + 1; k < measure.played; ++k) {
        StyleEvent e(bytes + 4 * k);
        // Offsets are doubled into ticks: offset 48 lies 96 ticks behind the measure's start.
        uint32_t at = t0 + 2 * static_cast<uint32_t>(e.offset());
        switch (e.kind()) {
            case StyleEvent::note: {
                // A note-off is cut at the measure's end. In a measure from 0 to 768, a note with
                // start 90 and length 300 sounds from 180 and would end at 780, so its note-off
                // goes to 768.
                const NoteStrokes strokes = notestrokes(e, t0, measure.end);
                if (strokes.on) queue(strokes.onat, 0x90 + channel, e.key(), e.velocity());
                if (strokes.off) queue(strokes.offat, 0x80 + channel, e.key(), e.velocity());
                break;
            }
            case StyleEvent::control:
                queue(at, 0xB0 + channel, databyte(e.data1()), databyte(e.data2()));
                break;
            case StyleEvent::polypressure:
                queue(at, 0xA0 + channel, databyte(e.data1()), databyte(e.data2()));
                break;
            case StyleEvent::pitchbend: {
                int value = e.bendvalue();
                // The 14-bit value is split into its low and high seven bits: 8192 becomes 0 and
                // 64.
                queue(at, 0xE0 + channel, value & 0x7F, (value >> 7) & 0x7F);
                break;
            }
            case StyleEvent::channelpressure:
                queue(at, 0xD0 + channel, e.data1() & 0x7F, 0);
                break;
            case StyleEvent::program: {
                MidiProgram p;
                mapprogramwith(sourcepath_, targetpath_, e.data2(), e.data1() & 0x7F, p);
                // A receiver applies the bank with the next program change, so both bank selects
                // are queued before it. All three have the same time, and sortbytime() keeps that
                // order.
                queue(at, 0xB0 + channel, 0, databyte(p.msb));
                queue(at, 0xB0 + channel, 32, databyte(p.lsb));
                queue(at, 0xC0 + channel, databyte(p.program), 0);
                break;
            }
            case StyleEvent::measure:
            case StyleEvent::end:
            case StyleEvent::invalid:
                break;  // not reached: the played events end before them
        }
    }
    if (!measure.stoppedbyinvalid) return Walk::ok;
    // The rest of the measure is left out behind an invalid event; the first one is reported.
    if (invalidreported_) return Walk::skipped;
    invalidreported_ = true;
    // In this mode the first invalid event ends the whole conversion with an error, otherwise it
    // leaves a notice and the conversion goes on.
    if (stoponinvalid_) {
        messages_.add(Texts::text("style.invalidtracks"));
        return Walk::stop;
    }
    reportinvalidevent(block.event(measure.played));
    return Walk::skipped;
}

// Writes the first track: keyboard set-up messages, the names and style settings as texts, key,
// tempo and the meters over the variant's length. The meter changes are taken from track `chosen`;
// when that is negative, the header's meter holds throughout.
void StyleReader::writeconductor(MidiWriter& w, int chosen) {
    const std::vector<uint8_t> init = descriptions_->midiinit(targetpath_, midiinitcapacity);
    StyleCursor messages(init.data(), init.size());
    while (messages.remaining() > 0) {
        // Each set-up message is preceded by its length: 3, 0xB0, 7, 100 is a status byte with two
        // data bytes. A length reaching past the buffer ends the loop.
        size_t length = messages.byte();
        const uint8_t* bytes = messages.take(length);
        if (!bytes) break;
        // An empty message has no status byte to look at.
        if (length == 0) continue;
        if (bytes[0] == 0xF0)
            w.sysex(static_cast<int32_t>(length), bytes);
        else
            w.rawevent(bytes[0], static_cast<int32_t>(length - 1), bytes + 1);
    }

    w.text(miditext::trackname, stylename());
    w.text(miditext::copyright, convertertitle);
    w.text(miditext::text, variantname(variation_, chordvariation_));
    std::vector<std::string> chords;
    // Lists the chord types that the chord map sends to this chord variation; with none, the text
    // is left out.
    for (int c = 0; c < stylechordtypes; ++c)
        if (chordmap_[c] == chordvariation_) chords.push_back(chordtypename(c));
    if (!chords.empty()) w.text(miditext::text, joined("CHORDMAP:", chords));
    std::vector<std::string> retriggers;
    std::vector<std::string> wraps;
    std::vector<std::string> tensions;
    // Tracks without a given setting are left out of its list. StyleEncoder hands texts of this
    // type to the builder as settings, so their form matters on the way back.
    for (int t = 0; t < styletracks; ++t) {
        if (trackhasretrigger(t)) retriggers.push_back(trackname(t) + "=" + (retrigger(t) ? "ON" : "OFF"));
        if (trackhaswrap(t)) wraps.push_back(trackname(t) + "=" + std::to_string(wrap(t)));
        if (trackhastension(t)) tensions.push_back(trackname(t) + "=" + (tension(t) ? "ON" : "OFF"));
    }
    w.text(miditext::text, joined("RETRIGGER:", retriggers));
    w.text(miditext::text, joined("WRAP:", wraps));
    w.text(miditext::text, joined("TENSION:", tensions));

    int inforce = header_.meter;
    Meter meter = metersignature(inforce);
    w.keysignature(keysharps(variantkey_), keyisminor(variantkey_) ? 1 : 0);
    w.timesignature(meter.numerator, meter.denominator, 24, 8);
    // Microseconds for each quarter note: 120 beats per minute give 500000.
    w.tempo(static_cast<uint32_t>(60000000 / tempo()));

    // The walk needs some track to refer to; with no chosen one it stands on track 0 and is never
    // advanced.
    MeasureWalk walk(*this, chosen >= 0 ? tracks_[static_cast<size_t>(chosen)] : tracks_[0]);
    for (int m = 0; m < variantmeasures_; ++m) {
        if (chosen >= 0) {
            MeasureLocation location = walk.next();
            // A signature is written only where the meter changes. A measure that is not found
            // keeps the one in force.
            if (location.found() && location.metercode() != inforce) {
                inforce = location.metercode();
                meter = metersignature(inforce);
                w.timesignature(meter.numerator, meter.denominator, 24, 8);
            }
        }
        // The time of all measures adds up, so the marker and the track's end come at the end of
        // the variant, even after silent measures.
        w.addtime(static_cast<uint32_t>(measureticks(meter.numerator, meter.denominator)));
    }
    w.text(miditext::marker, "end-track");
    w.endtrack();
}

// Writes one style track: initial pan, volume, bank and program, then the marker that ends the
// set-up, then the events. The marker separates the two, and StyleEncoder passes it on as the end
// of the track's initial settings.
bool StyleReader::writetrack(MidiWriter& w, int track) {
    const int channel = trackchannel(track);
    w.newtrack();
    w.text(miditext::trackname, trackname(track));
    if (trackpan(track) < panprogram) w.pan(channel, panvalue(trackpan(track)));
    w.volume(channel, databyte(trackvolume(track)));
    MidiProgram initial;
    mapprogramwith(sourcepath_, targetpath_, trackbank(track), trackprogram(track), initial);
    w.bankselect(channel, databyte(initial.msb));
    w.bankselectlsb(channel, databyte(initial.lsb));
    w.program(channel, databyte(initial.program));
    // Channels count from 0 here but from 1 in the marker, as StyleEncoder::addtext() expects.
    w.text(miditext::marker, "end-init " + std::to_string(channel + 1));

    if (!decodetrack(track)) return false;
    w.timedmessages(pending_.data(), pending_.size());
    pending_.clear();
    w.endtrack();
    return true;
}

// Leaves the track's messages sorted in pending_ for the caller, who takes them and clears the
// buffer. When an invalid event stops the conversion, pending_ is left empty.
bool StyleReader::decodetrack(int track) {
    const int channel = trackchannel(track);
    pending_.clear();
    TrackPlay play(*this, track);
    PlayedMeasure measure;
    while (play.next(measure)) {
        if (decodemeasure(measure, channel) == Walk::stop) {
            pending_.clear();
            return false;
        }
    }
    // Needed because a note's end is queued right behind its start, ahead of later events that
    // come before that end in time.
    sortbytime(pending_);
    return true;
}

bool StyleReader::decodetracks(const std::string& keyboard, std::array<DecodedTrack, styletracks>& tracks) {
    messages_.clear();
    if (!loaded_) return fail(Texts::text("style.notread"));
    // Both paths must be set before the first mapprogramwith(), including the calls
    // decodemeasure() makes.
    sourcepath_ = keyboardpath(stylekeyboard);
    targetpath_ = keyboardpath(keyboard);
    for (int t = 0; t < styletracks; ++t) {
        DecodedTrack& decoded = tracks[static_cast<size_t>(t)];
        mapprogramwith(sourcepath_, targetpath_, trackbank(t), trackprogram(t), decoded.initial);
        if (!decodetrack(t)) return false;
        // Copied, not moved, so that pending_ keeps its memory for the next track.
        decoded.messages = pending_;
        pending_.clear();
    }
    return true;
}

// Converts the loaded variant to a file. True does not mean that a file was written: a variant
// without measures is passed over unless empty ones are wanted, and wrotefile_ stays false.
bool StyleReader::writemidi(const std::string& path, const std::string& keyboard, const std::string& backup,
                            ChangeSet* change) {
    messages_.clear();
    wrotefile_ = backedup_ = false;
    if (!loaded_) return fail(Texts::text("style.notread"));
    const int chosen = firsttrackwithmeasures();
    if (chosen < 0 && !generateempty_) return true;
    if (path.empty()) return fail(Texts::text(writeerror));

    VariantWriter writer(path, messages_);
    if (!writer.stream()) {
        fail(Texts::text(writeerror));
        // Say why, where it is more than the usual reasons.
        if (!writer.refused().empty()) messages_.add(writer.refused());
        return false;
    }
    // Backup and change set are given to the writer before writevariant(), which finishes the
    // file.
    writer.keepbackup(backup);
    writer.deferto(change);
    if (!writevariant(writer, keyboard, chosen)) return false;
    wrotefile_ = true;
    backedup_ = writer.backedup();
    return true;
}

// The same conversion into memory. The buffer is emptied first, so a variant that is passed over
// leaves no bytes from an earlier call.
bool StyleReader::writemidi(std::vector<uint8_t>& bytes, const std::string& keyboard) {
    messages_.clear();
    wrotefile_ = backedup_ = false;
    bytes.clear();
    if (!loaded_) return fail(Texts::text("style.notread"));
    const int chosen = firsttrackwithmeasures();
    if (chosen < 0 && !generateempty_) return true;
    VariantWriter writer(variantname(variation_, chordvariation_), bytes, messages_);
    if (!writer.writeok()) return fail(Texts::text(writeerror));
    if (!writevariant(writer, keyboard, chosen)) return false;
    wrotefile_ = true;
    return true;
}

// The track whose measures supply the meter changes in writeconductor(); -1 when no track has a
// measure.
int StyleReader::firsttrackwithmeasures() const {
    for (int t = 0; t < styletracks; ++t)
        if (tracks_[t].measures() > 0) return t;
    return -1;
}

// The part both forms of writemidi() share: header, conductor track, then the style tracks in
// order. The keyboard paths are set first, as the conductor's set-up messages and the program
// mapping use them.
bool StyleReader::writevariant(MidiWriter& writer, const std::string& keyboard, int chosen) {
    sourcepath_ = keyboardpath(stylekeyboard);
    targetpath_ = keyboardpath(keyboard);
    writer.writeheader(1, 0, variantticksperbeat);
    writer.newtrack();
    writeconductor(writer, chosen);
    for (int t = 0; t < styletracks; ++t) {
        if (!writetrack(writer, t)) {
            // The conversion stops here; the unfinished file must not appear under its name.
            writer.writefailed = true;
            writer.finish();
            return false;
        }
    }
    if (!writer.finish()) return fail(Texts::text(writeerror));
    return true;
}
