#include "player/VariantSequence.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

#include "base/FileKind.h"
#include "base/FileOps.h"
#include "midi/Controllers.h"
#include "midi/DirectDecoding.h"
#include "midi/MidiMergedReader.h"
#include "midi/TempoMap.h"
#include "midi/TextTypes.h"
#include "style/StyleReader.h"
#include "text/Texts.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

constexpr int channels = 16;
// A style's variant has at most 255 measures; a loop far longer is a damaged file (or no variant at all),
// whose grid is not worth the memory.
constexpr int maxmeasures = 65535;

bool isstylechannel(int channel) {
    return channeltrack(channel) >= 0;
}

std::string textof(int32_t length, const uint8_t* data) {
    std::string text(reinterpret_cast<const char*>(data), static_cast<size_t>(std::max<int32_t>(length, 0)));
    // A NUL inside a text ends it, as the event collection reads texts.
    if (size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    return text;
}

bool isvariantname(const std::string& text) {
    for (int index = 0; index < stylevariants; ++index)
        if (text == variantname(indexvariation(index), indexchordvariation(index))) return true;
    return false;
}

// What a measure-counting event asks of the variant's length.
enum class Extent {
    opens,    // the measure it lies in belongs to the variant
    barline,  // on a barline it ends the variant there, else it opens its measure
    noteoff,  // like barline, but a note-off at unit 0 still opens measure 0
};

struct ExtentMark {
    uint32_t unit;
    Extent extent;
};

// Collects everything of one file in time order; the sequence is made from it once the measures are known.
class SequenceReader : public DirectDecoding<MidiMergedReader> {
public:
    SequenceReader(const std::string& path, std::FILE* stream, MessageList& errors, MessageList& warnings)
        : DirectDecoding(path.c_str(), stream, readmode), errors_(errors), warnings_(warnings) {
        flags = genericcontrol | rawsysex;
    }

    struct Raw {
        uint32_t unit;
        std::vector<uint8_t> bytes;
    };
    std::vector<Raw> messages;
    std::vector<std::pair<uint32_t, uint32_t>> tempos;  // unit, microseconds per quarter
    std::vector<ExtentMark> marks;
    std::string stylename;
    std::string variantname;
    int keycode = -1;

    void error(const char* message) override { errors_.add(message); }
    void warning(const char* message) override {
        if (!warnings_.contains(message)) warnings_.add(message);
    }

    void noteon(int channel, int note, int velocity) override {
        put({uint8_t(0x90 | channel), uint8_t(note), uint8_t(velocity)});
        if (isstylechannel(channel)) mark(Extent::opens);
    }
    void noteoff(int channel, int note, int velocity) override {
        // A note-on of velocity 0 is sent as what it means.
        put({uint8_t(0x80 | channel), uint8_t(note), uint8_t(velocity)});
        if (isstylechannel(channel)) mark(Extent::noteoff);
    }
    void polyaftertouch(int channel, int note, int value) override {
        put({uint8_t(0xA0 | channel), uint8_t(note), uint8_t(value)});
        if (isstylechannel(channel)) mark(Extent::opens);
    }
    void control(int channel, int controller, int value) override {
        put({uint8_t(0xB0 | channel), uint8_t(controller), uint8_t(value)});
        if (!isstylechannel(channel) || controller == midicontroller::bankmsb || controller == midicontroller::banklsb)
            return;
        if ((controller == midicontroller::volume || controller == midicontroller::pan) && setup(channel)) return;
        mark(Extent::opens);
    }
    void program(int channel, int number) override {
        put({uint8_t(0xC0 | channel), uint8_t(number)});
        if (isstylechannel(channel) && !setup(channel)) mark(Extent::opens);
    }
    void channelpressure(int channel, int value) override {
        put({uint8_t(0xD0 | channel), uint8_t(value)});
        if (isstylechannel(channel)) mark(Extent::opens);
    }
    void pitchbend(int channel, int value) override {
        put({uint8_t(0xE0 | channel), uint8_t(value & 0x7F), uint8_t((value >> 7) & 0x7F)});
        if (isstylechannel(channel)) mark(Extent::opens);
    }
    void sysex(int32_t length, const uint8_t* data) override {
        Raw raw{time, {0xF0}};
        raw.bytes.insert(raw.bytes.end(), data, data + std::max<int32_t>(length, 0));
        messages.push_back(std::move(raw));
    }
    void tempo(uint32_t microsecondsperbeat) override { tempos.emplace_back(time, microsecondsperbeat); }
    void timesignature(int, int, int, int) override { mark(Extent::barline); }
    // The last key signature wins, as packing takes it.
    void keysignature(int sharpsflats, int minor) override { keycode = keycodeofsignature(sharpsflats, minor != 0); }
    void text(int type, int32_t length, const char*, const uint8_t* data) override {
        mark(Extent::barline);
        const std::string content = textof(length, data);
        if (track == 1 && type == miditext::trackname && stylename.empty()) stylename = content;
        if (track == 1 && type == miditext::text && variantname.empty() && isvariantname(content))
            variantname = content;
        if (type == miditext::marker) {
            const int channel = endinitchannel(content);
            if (channel >= 0) endinit_[static_cast<size_t>(channel)] = true;
        }
    }

private:
    void put(std::vector<uint8_t> bytes) { messages.push_back(Raw{time, std::move(bytes)}); }
    void mark(Extent extent) { marks.push_back(ExtentMark{time, extent}); }
    // A program, volume or pan at the very start before the track's "end-init" marker sets the track up.
    bool setup(int channel) const { return time == 0 && !endinit_[static_cast<size_t>(channel)]; }

    MessageList& errors_;
    MessageList& warnings_;
    std::array<bool, channels> endinit_{};
};

// The measure arithmetic of the file; what it finds wrong the reader of the same file has reported.
class QuietTempoMap : public TempoMap {
public:
    using TempoMap::TempoMap;
    void error(const char*) override {}
    void warning(const char*) override {}
};

// Measures the marks ask for, measured with the file's own measure arithmetic.
int countmeasures(const std::vector<ExtentMark>& marks, const TempoMap& map) {
    int64_t measures = 0;
    for (const ExtentMark& mark : marks) {
        int32_t m = 0;
        const uint32_t start = map.measureat(mark.unit, &m, nullptr, nullptr);
        if (m < 0) continue;
        const bool onbarline = start == mark.unit;
        int64_t wanted = int64_t(m) + 1;
        if (mark.extent == Extent::barline && onbarline) wanted = m;
        if (mark.extent == Extent::noteoff && onbarline && m > 0) wanted = m;
        measures = std::max(measures, wanted);
    }
    return static_cast<int>(std::min<int64_t>(measures, std::numeric_limits<int>::max()));
}

}  // namespace

uint64_t VariantSequence::microsecondof(uint32_t unit) const {
    if (unitsperbeat_ <= 0) return 0;
    auto after = std::upper_bound(tempos_.begin(), tempos_.end(), unit,
                                  [](uint32_t u, const TempoChange& change) { return u < change.unit; });
    uint32_t from = 0;
    uint64_t base = 0;
    uint64_t tempo = MidiFile::defaulttempo;
    if (after != tempos_.begin()) {
        const TempoChange& change = *(after - 1);
        from = change.unit;
        base = change.microsecond;
        tempo = change.microsecondsperbeat;
    }
    return base + uint64_t(unit - from) * tempo / uint64_t(unitsperbeat_);
}

bool VariantSequence::load(const std::string& path, MessageList& messages) {
    *this = VariantSequence();
    // Only a regular file is read (a FIFO would block for good), and only one of a variant file's size.
    std::string why;
    if (!regularorabsent(path, why)) {
        messages.add(why);
        return false;
    }
    std::error_code error;
    if (const std::uintmax_t size = std::filesystem::file_size(path, error); !error && size > maxvariantfilebytes) {
        messages.add(varianttoolarge(path, size));
        return false;
    }
    return loadfrom(path, nullptr, messages);
}

bool VariantSequence::load(std::span<const uint8_t> bytes, const std::string& name, MessageList& messages) {
    *this = VariantSequence();
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(
        FileOps::openmemory(bytes.data(), bytes.size(), name.c_str()), &FileOps::close);
    if (!stream) {
        messages.add(Texts::text(bytes.empty() ? "player.msg.nomeasure" : "player.msg.cannotopen"));
        return false;
    }
    return loadfrom(name, stream.get(), messages);
}

bool VariantSequence::fromstyle(StyleReader& reader, const std::string& keyboard, MessageList& messages) {
    *this = VariantSequence();
    std::vector<uint8_t> bytes;
    if (!reader.writemidi(bytes, keyboard)) {
        messages.append(reader.messages());
        return false;
    }
    return load(bytes, ::variantname(reader.variation(), reader.chordvariation()), messages);
}

bool VariantSequence::loadslot(const std::string& stylepath, int slot, int variation, int chordvariation,
                               const std::string& keyboard, MessageList& messages) {
    *this = VariantSequence();
    StyleReader reader;
    if (!reader.open(stylepath, slot, variation, chordvariation) || !reader.read()) {
        messages.append(reader.messages());
        return false;
    }
    return fromstyle(reader, keyboard, messages);
}

bool VariantSequence::loadfrom(const std::string& path, std::FILE* stream, MessageList& messages) {
    SequenceReader reader(path, stream, messages, warnings_);
    if (reader.stream() == nullptr) {
        messages.add(Texts::text("player.msg.cannotopen"));
        return false;
    }
    if (!reader.read()) {
        if (messages.count() == 0) messages.add(Texts::text("player.msg.unreadable"));
        return false;
    }
    QuietTempoMap map(path.c_str(), reader.stream());
    if (!map.read()) {
        messages.add(Texts::text("player.msg.unreadable"));
        return false;
    }
    unitsperbeat_ = reader.unitsperbeat_;
    if (unitsperbeat_ <= 0) {
        messages.add(Texts::text("player.msg.notimedivision"));
        return false;
    }

    const int measures = countmeasures(reader.marks, map);
    if (measures == 0) {
        messages.add(Texts::text("player.msg.nomeasure"));
        return false;
    }
    if (measures > maxmeasures) {
        messages.add(Texts::format("player.msg.toolong", {measures, maxmeasures}));
        return false;
    }
    grid_.reserve(static_cast<size_t>(measures));
    for (int m = 0; m < measures; ++m) {
        GridMeasure measure;
        int32_t numerator = 4;
        int32_t denominator = 4;
        measure.unit = map.measurestart(m);
        map.measureat(measure.unit, nullptr, &numerator, &denominator);
        measure.length = map.measurestart(m + 1) - measure.unit;
        measure.numerator = numerator;
        measure.denominator = denominator;
        grid_.push_back(measure);
    }
    loopunits_ = map.measurestart(measures);
    if (loopunits_ == 0) {
        messages.add(Texts::text("player.msg.nomeasure"));
        return false;
    }

    // Tempo changes in time order; the one in force at a unit is the last at or before it.
    for (const auto& [unit, tempo] : reader.tempos) {
        if (tempo == 0) continue;
        const uint64_t at = microsecondof(unit);
        if (!tempos_.empty() && tempos_.back().unit == unit)
            tempos_.back().microsecondsperbeat = tempo;
        else
            tempos_.push_back(TempoChange{unit, tempo, at});
    }
    starttempo_ =
        tempos_.empty() || tempos_.front().unit > 0 ? MidiFile::defaulttempo : tempos_.front().microsecondsperbeat;
    for (GridMeasure& measure : grid_) measure.microsecond = microsecondof(measure.unit);
    loopmicroseconds_ = microsecondof(loopunits_);

    events_.reserve(reader.messages.size());
    for (SequenceReader::Raw& raw : reader.messages) {
        // A note begun on the loop's last barline would belong to a measure that is not played.
        const bool noteon = raw.bytes.size() == 3 && (raw.bytes[0] & 0xF0) == 0x90 && raw.bytes[2] > 0;
        if (raw.unit > loopunits_ || (raw.unit == loopunits_ && noteon)) continue;
        events_.push_back(TimedMessage{microsecondof(raw.unit), raw.unit, std::move(raw.bytes)});
    }
    stylename_ = reader.stylename;
    variantname_ = reader.variantname;
    keycode_ = reader.keycode;
    return true;
}
