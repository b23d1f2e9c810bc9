// Reads real MIDI files written elsewhere and compares every event with the listing of an independent
// decoder (midicsv): same track, time, kind, channel and data, in the same order.

#include "HexSmf.h"

#include "midi/MidiFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Empty parts are dropped, so "a||b" gives two parts and an empty string gives none. The test
// relies on this to notice that no files are configured, and listing() to pass over blank rows.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        if (!part.empty()) {
            parts.push_back(part);
        }
    }
    return parts;
}

// Bytes in brackets, built in steps (the optimiser warns falsely on "[" + text + "]").
std::string bracketed(const std::string& hex) {
    std::string text = "[";
    text += hex;
    text += ']';
    return text;
}

// Text data in one comparable form: the bytes in hex.
std::string textfield(const uint8_t* data, int32_t length) {
    return bracketed(hextext(data, size_t(length)));
}

// midicsv quotes text, doubles quotes and backslashes and writes some bytes as \ooo.
std::string decodequoted(const std::string& field) {
    Bytes bytes;
    // The loop starts after the opening quote and stops before the last character, taken as the
    // closing quote, so field[i + 1] is a valid index throughout. The field "A""B" gives the bytes
    // 41 22 42.
    for (size_t i = 1; i + 1 < field.size(); ++i) {
        char c = field[i];
        if (c == '"' && field[i + 1] == '"') {
            // c already holds the quote, so skipping its twin leaves one byte for the pair.
            ++i;
        } else if (c == '\\' && field[i + 1] == '\\') {
            ++i;
        } else if (c == '\\' && i + 3 < field.size() && std::isdigit(static_cast<unsigned char>(field[i + 1]))) {
            // Three octal digits make one byte: \351 is 3 * 64 + 5 * 8 + 1 = 233, or E9. Together
            // with the loop's own step, i moves past all four characters.
            c = char(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        }
        bytes.push_back(uint8_t(c));
    }
    return bracketed(hextext(bytes));
}

// One line per event in midicsv's order and wording, text fields in hex.
class ListingReader : public MidiFile {
public:
    using MidiFile::MidiFile;
    Lines lines;
    Lines messages;

    // Track and time are taken from the reader at the moment of the callback, so a note at time 96
    // in track 1 becomes "1, 96, Note_on_c, 0, 60, 100".
    void line(const std::string& kind, const std::string& rest = "") {
        lines.push_back(std::to_string(track) + ", " + std::to_string(time) + ", " + kind + rest);
    }
    static std::string args(std::initializer_list<long> values) {
        std::string text;
        for (long value : values) {
            text += ", " + std::to_string(value);
        }
        return text;
    }
    static std::string bytes(int32_t length, const uint8_t* data) {
        std::string text = ", " + std::to_string(length);
        for (int32_t i = 0; i < length; ++i) {
            text += ", " + std::to_string(data[i]);
        }
        return text;
    }

    void error(const char* message) override { messages.push_back(std::string("error: ") + message); }
    void warning(const char* message) override { messages.push_back(std::string("warning: ") + message); }
    void header(int f, int n, int d) override { lines.push_back("0, 0, Header" + args({f, n, d})); }
    void starttrack(int, int32_t, int) override { line("Start_track"); }
    void endoftrack() override { line("End_track"); }
    void endoffile() override { lines.push_back("0, 0, End_of_file"); }
    void rawevent(int status, int32_t length, const uint8_t* data) override {
        // Masking out bit 0x10 lets one test catch both 0x8n and 0x9n. Status 0x93 gives Note_on_c
        // on channel 3, and a note-on with velocity 0 stays a note-on because the status alone
        // decides.
        if ((status & 0xE0) == 0x80 && length == 2) {
            line((status & 0xF0) == 0x90 ? "Note_on_c" : "Note_off_c", args({status & 0x0F, data[0], data[1]}));
        } else {
            line("Raw_event", bytes(length, data));
        }
    }
    void control(int c, int k, int v) override { line("Control_c", args({c, k, v})); }
    void program(int c, int p) override { line("Program_c", args({c, p})); }
    void channelpressure(int c, int v) override { line("Channel_aftertouch_c", args({c, v})); }
    void polyaftertouch(int c, int k, int v) override { line("Poly_aftertouch_c", args({c, k, v})); }
    void pitchbend(int c, int v) override { line("Pitch_bend_c", args({c, v})); }
    void text(int type, int32_t length, const char*, const uint8_t* data) override {
        static const char* const kinds[] = {"Text_t",  "Copyright_t", "Title_t",    "Instrument_name_t",
                                            "Lyric_t", "Marker_t",    "Cue_point_t"};
        if (type >= 1 && type <= 7) {
            line(kinds[type - 1], ", " + textfield(data, length));
        } else {
            line("Unknown_meta_event", ", " + std::to_string(type) + bytes(length, data));
        }
    }
    void tempo(uint32_t value) override { line("Tempo", args({long(value)})); }
    void timesignature(int n, int d, int c, int b) override {
        int exponent = 0;
        // The callback gets the denominator itself while the listing has its power of two, so 8 is
        // turned back into 3.
        while ((1 << exponent) < d) {
            ++exponent;
        }
        line("Time_signature", args({n, exponent, c, b}));
    }
    void keysignature(int s, int m) override {
        line("Key_signature", args({s}) + (m != 0 ? ", \"minor\"" : ", \"major\""));
    }
    void port(int p) override { line("MIDI_port", args({p})); }
    void channelprefix(int c) override { line("Channel_prefix", args({c})); }
    void sequencenumber(int n) override { line("Sequence_number", args({n})); }
    void smpteoffset(int r, int h, int m, int s, int f, int sf) override {
        // Rate and hours are joined into one number as in the event's first data byte: rate 3 and
        // hour 1 give 3 * 32 + 1 = 97.
        line("SMPTE_offset", args({(r << 5) | h, m, s, f, sf}));
    }
    void meta(int type, int32_t length, const uint8_t* data) override {
        if (type == 0x7F) {
            line("Sequencer_specific", bytes(length, data));
        } else {
            line("Unknown_meta_event", ", " + std::to_string(type) + bytes(length, data));
        }
    }
    void sysex(int32_t length, const uint8_t* data) override { line("System_exclusive", bytes(length, data)); }
    // Such an event arrives as a place in a stream, so the line holds its length but none of its
    // bytes.
    void largemeta(int type, std::FILE*, int32_t, int32_t length) override { line("Large_meta", args({type, length})); }
    void largesysex(std::FILE*, int32_t, int32_t length) override { line("Large_sysex", args({length})); }
};

// midicsv's listing with quoted text turned into the same hex form.
bool listing(const std::string& path, Lines& lines) {
    // Single quotes keep spaces in either path from splitting the shell command.
    std::string command = std::string("'") + MIDICSV_PROGRAM + "' '" + path + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    std::string output;
    char block[4096];
    size_t got;
    // The pipe is drained before pclose(), so the decoder can write its whole listing and its exit
    // status tells whether it succeeded.
    while ((got = std::fread(block, 1, sizeof block, pipe)) > 0) {
        output.append(block, got);
    }
    if (pclose(pipe) != 0) {
        return false;
    }
    for (std::string& row : split(output, '\n')) {
        if (!row.empty() && row.back() == '\r') {
            row.pop_back();
        }
        size_t quote = row.find('"');
        // Everything from the first quote on is decoded as one field, so the text must come last
        // in its row. Key_signature rows keep their quoted mode, which keysignature() writes the
        // same way.
        if (quote != std::string::npos && row.find("Key_signature") == std::string::npos) {
            row = row.substr(0, quote) + decodequoted(row.substr(quote));
        }
        if (row.find("System_exclusive_packet") != std::string::npos) {
            // 23 is the length of "System_exclusive_packet", so the name alone is swapped and the
            // data after it stay.
            row.replace(row.find("System_exclusive_packet"), 23, "System_exclusive");
        }
        lines.push_back(row);
    }
    return true;
}

TEST(CrossCheck, EveryEventMatchesAnIndependentDecoder) {
    std::vector<std::string> files = split(CROSSCHECK_FILES, '|');
    if (std::string(MIDICSV_PROGRAM).empty() || files.empty()) {
        GTEST_SKIP() << "needs the Debian packages midicsv and openttd-openmsx (scripts/deps.sh installs them)";
    }
    for (const std::string& file : files) {
        Lines expected;
        ASSERT_TRUE(listing(file, expected)) << file;
        // A listing of a few rows would make the comparison nearly worthless, so it fails here.
        ASSERT_GT(expected.size(), 10u) << file;
        for (int mode : {BufferedFile::readmode, BufferedFile::readwhole}) {
            ListingReader reader(file.c_str(), nullptr, mode);
            // The reader class overrides no separate note callbacks, so notes have to come through
            // rawevent(); controllers and system exclusives likewise have to reach control() and
            // sysex() with their plain numbers and bytes.
            reader.flags = MidiFile::rawnotes | MidiFile::genericcontrol | MidiFile::rawsysex;
            ASSERT_TRUE(reader.read()) << file;
            EXPECT_TRUE(reader.messages.empty()) << file << ": " << reader.messages.front();
            // Equal sizes are required first, since the loop below uses one index for both lists.
            ASSERT_EQ(reader.lines.size(), expected.size()) << file << " mode " << mode;
            for (size_t i = 0; i < expected.size(); ++i) {
                ASSERT_EQ(reader.lines[i], expected[i]) << file << " mode " << mode << " line " << i;
            }
        }
    }
}

}  // namespace
