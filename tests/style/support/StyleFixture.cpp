/*
 * Builds style files in memory for tests and turns MIDI files back into lines of text that tests
 * can search. TrackBytes strings events together into the bytes of one track or pattern;
 * StyleFixture keeps such lists and a header for each slot, and build() works out offsets, sizes
 * and addresses from them when it is called. Header fields that a test wants to differ from what
 * settrack or setpattern derives must be set after those calls. Damage that the fixture cannot
 * express is poked into the built bytes. On the way back, dumpmidi collects one line per callback
 * of the MIDI reader, and chunklines picks out those of one chunk.
 */
#include "support/StyleFixture.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "midi/MidiFile.h"

#include "style/StyleEvent.h"

namespace {

void append(std::vector<uint8_t>& out, const StyleEvent& e) {
    out.insert(out.end(), e.bytes().begin(), e.bytes().end());
}

// Low byte first: 1167, which is 0x048F, is stored as 8F 04. Values over 65535 lose their upper
// bits. Both bytes must already exist in the vector, since nothing is appended.
void put16(std::vector<uint8_t>& out, size_t position, int value) {
    out[position] = static_cast<uint8_t>(value & 0xFF);
    out[position + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Low byte first as in put16: 72 becomes 48 00 00 00. The four bytes must already exist.
void put32(std::vector<uint8_t>& out, size_t position, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[position + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

// Measures are numbered from 0 in the order they are added. The count goes up after its old value
// has gone into the event, so it is also the number of measures so far.
TrackBytes& TrackBytes::measure(int metercode) {
    append(bytes_, StyleEvent::makemeasure(measures_++, 0, StyleEvent::inlinemeasure, metercode));
    return *this;
}

// Draws its number from the same counter as measure(), so borrowed and inline measures can be
// mixed freely. The notes come from the pattern; the track itself gets this one event.
TrackBytes& TrackBytes::reference(int pattern, int kind, int metercode) {
    append(bytes_, StyleEvent::makemeasure(measures_++, pattern, kind, metercode));
    return *this;
}

// start counts from the beginning of the current measure, so it begins again at 0 after each
// measure().
TrackBytes& TrackBytes::note(int start, int velocity, int length, int key) {
    append(bytes_, StyleEvent::makenote(start, velocity, length, key));
    return *this;
}

TrackBytes& TrackBytes::control(int offset, int controller, int value) {
    append(bytes_, StyleEvent::makechannel(StyleEvent::controlcommand, offset, controller, value));
    return *this;
}

TrackBytes& TrackBytes::program(int offset, int program, int bank) {
    append(bytes_, StyleEvent::makechannel(StyleEvent::programcommand, offset, program, bank));
    return *this;
}

TrackBytes& TrackBytes::bend(int offset, int value) {
    append(bytes_, StyleEvent::makepitchbend(offset, value));
    return *this;
}

TrackBytes& TrackBytes::pressure(int offset, int value) {
    append(bytes_, StyleEvent::makechannel(StyleEvent::channelpressurecommand, offset, value, 0));
    return *this;
}

TrackBytes& TrackBytes::polypressure(int offset, int key, int value) {
    append(bytes_, StyleEvent::makechannel(StyleEvent::polypressurecommand, offset, key, value));
    return *this;
}

// Takes bytes as they are, for events that the other methods would not make. Only the low eight
// bits of each value are kept, and the measure count stays the same even if the bytes form a
// measure event.
TrackBytes& TrackBytes::raw(int b0, int b1, int b2, int b3) {
    append(bytes_, StyleEvent(static_cast<uint8_t>(b0), static_cast<uint8_t>(b1), static_cast<uint8_t>(b2),
                              static_cast<uint8_t>(b3)));
    return *this;
}

// The end event carries the number of measures added before it, so it has to come last. It is not
// added automatically: a list without this call has no end event.
TrackBytes& TrackBytes::end() {
    append(bytes_, StyleEvent::makeend(measures_));
    return *this;
}

StyleFixture::StyleFixture() {
    for (int s = 0; s < styleslots; ++s) setname(s, "");
}

void StyleFixture::setname(int slot, const std::string& name) {
    auto& field = header(slot).stylename;
    // Cleared first so that a shorter name leaves nothing of a longer one behind. A name that
    // fills the field has no zero after it, and characters beyond the field are dropped.
    field.fill(0);
    for (size_t i = 0; i < name.size() && i < field.size(); ++i) field[i] = static_cast<uint8_t>(name[i]);
}

void StyleFixture::settrack(int slot, int variation, int chordvariation, int track, const std::vector<uint8_t>& bytes,
                            int measures) {
    // Tracks lie in one flat list, variant after variant: variation 2, chord variation 1, track 2
    // is 13 * 6 + 2 = 80.
    int index = variantindex(variation, chordvariation);
    slots_[static_cast<size_t>(slot)].tracks[static_cast<size_t>(index * styletracks + track)] = bytes;
    // The count is only ever raised, so a variant ends up with the measures of its longest track
    // whatever the order of the calls. A negative count leaves the header alone.
    if (measures >= 0 && header(slot).variantmeasures[index] < measures)
        header(slot).variantmeasures[index] = static_cast<uint8_t>(measures);
}

void StyleFixture::settrack(int slot, int variation, int chordvariation, int track, const TrackBytes& bytes) {
    settrack(slot, variation, chordvariation, track, bytes.bytes(), bytes.measures());
}

void StyleFixture::setpattern(int slot, int pattern, const std::vector<uint8_t>& bytes, int metercode, int measures) {
    slots_[static_cast<size_t>(slot)].patterns[static_cast<size_t>(pattern)] = bytes;
    header(slot).patternmeter[pattern] = static_cast<uint8_t>(metercode);
    // Set outright, not raised as in settrack, because a pattern has a single list and the last
    // call decides.
    header(slot).patternmeasures[pattern] = static_cast<uint8_t>(measures);
}

void StyleFixture::setpattern(int slot, int pattern, const TrackBytes& bytes, int metercode) {
    setpattern(slot, pattern, bytes.bytes(), metercode, bytes.measures());
}

std::vector<uint8_t> StyleFixture::buildstyle(int slot) const {
    const Slot& s = slots_[static_cast<size_t>(slot)];
    // A copy, so the offsets worked out here do not touch the fixture, and a later change to a
    // track is picked up by the next build.
    StyleHeader h = s.header;
    std::vector<uint8_t> data;
    int entry = 0;
    // The table holds the start of the data and then the end of each list, so one list's end is
    // the next one's start. If the first track has 20 bytes, the table begins 1168, 1188; an empty
    // list repeats the offset before it. Offsets are 16 bits wide, so header and data together
    // must stay below 65536 bytes.
    h.offsettable[entry++] = static_cast<uint16_t>(styleheadersize);
    auto addlist = [&](const std::vector<uint8_t>& list) {
        data.insert(data.end(), list.begin(), list.end());
        h.offsettable[entry++] = static_cast<uint16_t>(styleheadersize + data.size());
    };
    // All tracks come before the patterns, which puts the end of pattern 0 at entry 217. Tests
    // that poke the table count on this order.
    for (const auto& track : s.tracks) addlist(track);
    for (const auto& pattern : s.patterns) addlist(pattern);
    // Encoded only now, when the offset table is complete.
    const auto head = h.encode();
    std::vector<uint8_t> out(head.size() + data.size());
    std::copy(head.begin(), head.end(), out.begin());
    std::copy(data.begin(), data.end(), out.begin() + static_cast<std::ptrdiff_t>(head.size()));
    return out;
}

std::vector<uint8_t> StyleFixture::build() const {
    std::vector<uint8_t> out(stylefileheadsize, 0);
    out[0] = 'K';
    out[1] = 'O';
    out[2] = 'R';
    out[3] = 'G';
    out[4] = kind_;
    out[6] = 4;
    // Two pairs of position and length: the names start at 32 and take 4 x 10 = 40 bytes, which
    // leads to 72, where four size entries of 6 bytes take 24. That ends at 96, where the first
    // style follows.
    put32(out, 16, 32);
    put32(out, 20, 40);
    put32(out, 24, 72);
    put32(out, 28, 24);
    uint32_t address = 32;
    for (int slot = 0; slot < styleslots; ++slot) {
        const auto& name = slots_[static_cast<size_t>(slot)].header.stylename;
        for (size_t i = 0; i < name.size(); ++i) out[32 + 10 * static_cast<size_t>(slot) + i] = name[i];
        std::vector<uint8_t> style = buildstyle(slot);
        size_t entry = sizeentryposition(slot);
        // The address is stored as low, high, middle byte: 54384, which is 0x00D470, becomes 70 00
        // D4.
        out[entry] = static_cast<uint8_t>(address & 0xFF);
        out[entry + 1] = static_cast<uint8_t>((address >> 16) & 0xFF);
        out[entry + 2] = static_cast<uint8_t>((address >> 8) & 0xFF);
        out[entry + 3] = 4;
        put16(out, entry + 4, static_cast<int>(style.size()));
        // Rounded up to a multiple of 16: 32 + 1188 = 1220 becomes 1232. The padding exists in the
        // addresses only; in the file the styles follow each other without gaps, which is what
        // styleoffset relies on.
        address = (address + static_cast<uint32_t>(style.size()) + 15) / 16 * 16;
        out.insert(out.end(), style.begin(), style.end());
    }
    return out;
}

bool StyleFixture::write(const std::string& path) const {
    return writefile(path, build());
}

size_t StyleFixture::stylesize(int slot) const {
    return buildstyle(slot).size();
}

size_t StyleFixture::styleoffset(int slot) const {
    size_t offset = stylefileheadsize;
    for (int s = 0; s < slot; ++s) offset += stylesize(s);
    return offset;
}

// Gives a position in what build() returns for the fixture as it is now. If an earlier slot
// changes size after the build, positions no longer match the older bytes.
size_t StyleFixture::offsetentryposition(int slot, int entry) const {
    return styleoffset(slot) + StyleHeader::offsettableoffset + 2 * static_cast<size_t>(entry);
}

bool StyleFixture::poke8(std::vector<uint8_t>& bytes, size_t position, int value) {
    if (position >= bytes.size()) return false;
    bytes[position] = static_cast<uint8_t>(value);
    return true;
}

// Returns false and changes nothing unless both bytes lie inside the vector. It works on built
// bytes, so the fixture itself stays intact.
bool StyleFixture::poke16(std::vector<uint8_t>& bytes, size_t position, int value) {
    if (position + 1 >= bytes.size()) return false;
    put16(bytes, position, value);
    return true;
}

// Replaces an existing file. If it cannot be opened, the stream is already in a failed state, the
// write does nothing and the result is false.
bool StyleFixture::writefile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

namespace {

// Each callback of the reader adds one line. Event lines begin with chunk and time, as in "2 96
// noteon 9 36 100"; header, error and warning lines have no such prefix, so chunklines leaves them
// out.
class MidiDump : public MidiFile {
public:
    explicit MidiDump(const std::string& path) : MidiFile(path.c_str(), nullptr, readwhole) {
        flags = genericcontrol | rawsysex;
    }
    std::vector<std::string> lines;

    void error(const char* message) override { lines.push_back(std::string("error ") + message); }
    void warning(const char* message) override { lines.push_back(std::string("warning ") + message); }
    void header(int format, int tracks, int division) override {
        lines.push_back("header " + std::to_string(format) + " " + std::to_string(tracks) + " " +
                        std::to_string(division));
    }
    // Built from the length rather than up to a zero byte, so a text with zero bytes inside is
    // kept whole.
    void text(int type, int32_t length, const char*, const uint8_t* data) override {
        add("text" + std::to_string(type) + " " +
            std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(length)));
    }
    void meta(int type, int32_t length, const uint8_t* data) override {
        add("meta" + std::to_string(type) + " " + hex(length, data));
    }
    void timesignature(int numerator, int denominator, int clocks, int notated32nds) override {
        add("timesig " + std::to_string(numerator) + "/" + std::to_string(denominator) + " " + std::to_string(clocks) +
            " " + std::to_string(notated32nds));
    }
    void tempo(uint32_t msperbeat) override { add("tempo " + std::to_string(msperbeat)); }
    void keysignature(int sharpsflats, int minor) override {
        add("key " + std::to_string(sharpsflats) + " " + std::to_string(minor));
    }
    void sysex(int32_t length, const uint8_t* data) override { add("sysex " + hex(length, data)); }
    void noteon(int channel, int note, int velocity) override { add(channelline("noteon", channel, note, velocity)); }
    void noteoff(int channel, int note, int velocity) override { add(channelline("noteoff", channel, note, velocity)); }
    void control(int channel, int controller, int value) override {
        add(channelline("control", channel, controller, value));
    }
    void program(int channel, int number) override {
        add("program " + std::to_string(channel) + " " + std::to_string(number));
    }
    void pitchbend(int channel, int value) override {
        add("bend " + std::to_string(channel) + " " + std::to_string(value));
    }
    void channelpressure(int channel, int value) override {
        add("pressure " + std::to_string(channel) + " " + std::to_string(value));
    }
    void polyaftertouch(int channel, int note, int value) override {
        add(channelline("polypressure", channel, note, value));
    }
    void rawevent(int status, int32_t length, const uint8_t* data) override {
        add("raw " + std::to_string(status) + " " + hex(length, data));
    }

private:
    // track and time are the reader's own position at the moment of the callback, which is why
    // lines are made at once and not later.
    void add(const std::string& what) {
        lines.push_back(std::to_string(track) + " " + std::to_string(time) + " " + what);
    }
    static std::string channelline(const char* what, int channel, int a, int b) {
        return std::string(what) + " " + std::to_string(channel) + " " + std::to_string(a) + " " + std::to_string(b);
    }
    static std::string hex(int32_t length, const uint8_t* data) {
        std::string out;
        // Room for two hex digits and the closing zero.
        char buffer[4];
        for (int32_t i = 0; i < length; ++i) {
            std::snprintf(buffer, sizeof buffer, "%02X", data[i]);
            if (i) out += " ";
            out += buffer;
        }
        return out;
    }
};

}  // namespace

std::vector<std::string> dumpmidi(const std::string& path) {
    MidiDump dump(path);
    // A file that cannot be opened gives an empty list; trouble found while reading appears as
    // error or warning lines instead.
    if (!dump.stream()) return {};
    dump.read();
    return dump.lines;
}

std::vector<std::string> chunklines(const std::vector<std::string>& dump, int chunk) {
    std::vector<std::string> out;
    // The space belongs to the prefix: without it, chunk 1 would also match the lines of chunk 10.
    // It is cut off with the number, so a returned line begins with the time.
    std::string prefix = std::to_string(chunk) + " ";
    for (const std::string& line : dump)
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line.substr(prefix.size()));
    return out;
}
