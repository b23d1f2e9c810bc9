/*
 * Turns a read of a MIDI file into a list of text lines that tests can compare. Recording sits on
 * top of either reader class and overrides its callbacks, each of which appends to log; readsmf
 * writes the bytes to disk, reads them once with each reader and expects equal results, and
 * trackevents cuts one track out of the log. The switches deltas, progresses and times shape what
 * is logged and must be set before read is called.
 */
#pragma once
// A reader that overrides every callback and writes one line per call, so tests compare whole
// sequences of callbacks (with their arguments) at once.

#include "HexSmf.h"

#include "midi/DirectDecoding.h"
#include "midi/MidiFile.h"

#include <string>
#include <vector>

// Base is MidiFile (read through peek() and readevent()) or DirectDecoding<MidiFile> (straight from
// the window).
template <class Base>
class Recording : public Base {
public:
    using Base::Base;
    using Base::time;

    // Grows in callback order and is not cleared here, so a second read with the same object would
    // append to the first.
    std::vector<std::string> log;
    bool deltas = true;       // log deltatime calls
    bool progresses = false;  // log progress calls
    bool times = false;       // prefix event lines with the track's time in units

    // Event callbacks log through here and can carry the time, as in "@96 noteon 0 60 64".
    // Messages, header, track lines, deltas, progress and endoffile go to log directly and stay
    // without a prefix, which keeps them easy to match.
    void add(const std::string& line) { log.push_back(times ? "@" + std::to_string(time) + " " + line : line); }
    static std::string n(long value) { return std::to_string(value); }
    // A null pointer is logged as "null", so it can be told apart from an empty block, which gives
    // an empty string.
    static std::string data(int32_t length, const uint8_t* bytes) {
        return bytes == nullptr ? "null" : hextext(bytes, size_t(length));
    }

    // None of the overrides calls its Base version, so anything a Base callback would do itself
    // does not happen during a recorded read.
    void error(const char* message) override { log.push_back(std::string("error: ") + message); }
    void warning(const char* message) override { log.push_back(std::string("warning: ") + message); }

    void header(int f, int t, int u) override { log.push_back("header " + n(f) + " " + n(t) + " " + n(u)); }
    void starttrack(int t, int32_t l, int c) override { log.push_back("starttrack " + n(t) + " " + n(l) + " " + n(c)); }
    void endtrack(int t) override { log.push_back("endtrack " + n(t)); }
    void deltatime(uint32_t units) override {
        if (deltas) {
            log.push_back("delta " + n(long(units)));
        }
    }
    void rawlargeevent(int s, std::FILE*, int32_t o, int32_t l) override {
        // The braces make a one-byte Bytes, so the status appears in hex (240 as "F0") while the
        // other numbers are decimal. The FILE pointer is left out because its value is not
        // repeatable from run to run.
        add("rawlargeevent " + hextext({uint8_t(s)}) + " " + n(o) + " " + n(l));
    }
    void rawevent(int s, int32_t l, const uint8_t* d) override {
        // With length 0 the line stops after the number, without a trailing blank, and the data
        // pointer is not looked at.
        add("rawevent " + hextext({uint8_t(s)}) + " " + n(l) + (l > 0 ? " " + data(l, d) : ""));
    }
    void largemeta(int t, std::FILE*, int32_t o, int32_t l) override {
        add("largemeta " + n(t) + " " + n(o) + " " + n(l));
    }
    void meta(int t, int32_t l, const uint8_t* d) override {
        add("meta " + n(t) + " " + n(l) + (l > 0 ? " " + data(l, d) : ""));
    }
    void text(int t, int32_t l, const char* name, const uint8_t* d) override {
        // A missing name becomes "-". The text is built from pointer and length, so it needs no
        // terminator and keeps any zero bytes.
        add("text " + n(t) + " " + (name != nullptr ? name : "-") + " \"" +
            std::string(reinterpret_cast<const char*>(d), size_t(l)) + "\"");
    }
    void endoftrack() override { add("endoftrack"); }
    void channelprefix(int c) override { add("channelprefix " + n(c)); }
    void port(int p) override { add("port " + n(p)); }
    void sequencenumber(int s) override { add("sequencenumber " + n(s)); }
    void smpteoffset(int r, int h, int m, int s, int f, int sf) override {
        add("smpteoffset " + n(r) + " " + n(h) + " " + n(m) + " " + n(s) + " " + n(f) + " " + n(sf));
    }
    void timesignature(int a, int b, int c, int d) override {
        add("timesignature " + n(a) + " " + n(b) + " " + n(c) + " " + n(d));
    }
    void tempo(uint32_t t) override { add("tempo " + n(long(t))); }
    void keysignature(int s, int m) override { add("keysignature " + n(s) + " " + n(m)); }
    void program(int c, int p) override { add("program " + n(c) + " " + n(p)); }
    void control(int c, int k, int v) override { add("control " + n(c) + " " + n(k) + " " + n(v)); }
    void bankselect(int c, int v) override { add("bankselect " + n(c) + " " + n(v)); }
    void modulation(int c, int v) override { add("modulation " + n(c) + " " + n(v)); }
    void breath(int c, int v) override { add("breath " + n(c) + " " + n(v)); }
    void foot(int c, int v) override { add("foot " + n(c) + " " + n(v)); }
    void portamentotime(int c, int v) override { add("portamentotime " + n(c) + " " + n(v)); }
    void dataentry(int c, int v) override { add("dataentry " + n(c) + " " + n(v)); }
    void volume(int c, int v) override { add("volume " + n(c) + " " + n(v)); }
    void pan(int c, int v) override { add("pan " + n(c) + " " + n(v)); }
    void expression(int c, int v) override { add("expression " + n(c) + " " + n(v)); }
    void bankselectlsb(int c, int v) override { add("bankselectlsb " + n(c) + " " + n(v)); }
    void sustain(int c, int v) override { add("sustain " + n(c) + " " + n(v)); }
    void reverb(int c, int v) override { add("reverb " + n(c) + " " + n(v)); }
    void chorus(int c, int v) override { add("chorus " + n(c) + " " + n(v)); }
    void dataincrement(int c, int v) override { add("dataincrement " + n(c) + " " + n(v)); }
    void datadecrement(int c, int v) override { add("datadecrement " + n(c) + " " + n(v)); }
    void rpnlsb(int c, int v) override { add("rpnlsb " + n(c) + " " + n(v)); }
    void rpnmsb(int c, int v) override { add("rpnmsb " + n(c) + " " + n(v)); }
    void pitchbendrange(int c, int s) override { add("pitchbendrange " + n(c) + " " + n(s)); }
    void noteon(int c, int k, int v) override { add("noteon " + n(c) + " " + n(k) + " " + n(v)); }
    void noteoff(int c, int k, int v) override { add("noteoff " + n(c) + " " + n(k) + " " + n(v)); }
    void pitchbend(int c, int v) override { add("pitchbend " + n(c) + " " + n(v)); }
    void polyaftertouch(int c, int k, int v) override { add("polyaftertouch " + n(c) + " " + n(k) + " " + n(v)); }
    void channelpressure(int c, int v) override { add("channelpressure " + n(c) + " " + n(v)); }
    void songposition(int v) override { add("songposition " + n(v)); }
    void songselect(int v) override { add("songselect " + n(v)); }
    void tunerequest() override { add("tunerequest"); }
    void timingclock() override { add("timingclock"); }
    void start() override { add("start"); }
    void continueplay() override { add("continueplay"); }
    void stop() override { add("stop"); }
    void activesensing() override { add("activesensing"); }
    void largesysex(std::FILE*, int32_t o, int32_t l) override { add("largesysex " + n(o) + " " + n(l)); }
    // Unlike rawevent and meta, this adds the data part even for length 0, so an empty message
    // logs as "sysex 0 " with a trailing blank, or as "sysex 0 null".
    void sysex(int32_t l, const uint8_t* d) override { add("sysex " + n(l) + " " + data(l, d)); }
    void xgon() override { add("xgon"); }
    void gmon() override { add("gmon"); }
    void gsreset() override { add("gsreset"); }
    void gsoff() override { add("gsoff"); }
    void endoffile() override { log.push_back("endoffile"); }
    void largepause(uint32_t u) override { add("largepause " + n(long(u))); }
    void progress(int p) override {
        if (progresses) {
            log.push_back("progress " + n(p));
        }
    }
};

using RecordingReader = Recording<MidiFile>;

// Writes bytes to a scratch file, reads it with the given flags and mode, and returns the log.
struct ReadResult {
    bool ok = false;
    std::vector<std::string> log;
};

inline ReadResult readsmf(const Bytes& bytes, int32_t flags = 0, int mode = BufferedFile::readmode,
                          bool deltas = true) {
    // The path depends only on the test's name, so a second call in the same test overwrites the
    // first file.
    std::string path = scratchpath();
    writefile(path, bytes);
    // Read through peek() and readevent(), then straight from the window: both must report the same.
    ReadResult results[2];
    for (bool direct : {false, true}) {
        // Generic because the two Recording instances are different types, each with its own log
        // and deltas.
        auto run = [&](auto& reader) {
            reader.flags = flags;
            reader.deltas = deltas;
            results[direct].ok = reader.read();
            results[direct].log = reader.log;
        };
        if (direct) {
            // The reader lives only in this block, so it is destroyed before readsmf goes on to
            // compare, and neither pass sees the other's state.
            Recording<DirectDecoding<MidiFile>> reader(path.c_str(), nullptr, mode);
            run(reader);
        } else {
            RecordingReader reader(path.c_str(), nullptr, mode);
            run(reader);
        }
    }
    // These checks do not stop the test; when the two ways differ, the caller still gets the
    // result of the first.
    EXPECT_EQ(results[0].ok, results[1].ok);
    EXPECT_EQ(results[0].log, results[1].log);
    return results[0];
}

// The lines between the first starttrack and the next endtrack, without the track lines themselves.
inline std::vector<std::string> trackevents(const std::vector<std::string>& log, int track = 1) {
    std::vector<std::string> events;
    bool inside = false;
    for (const std::string& line : log) {
        // rfind with position 0 tests for a prefix. The blank after the number keeps track 1 from
        // matching "starttrack 12 ...".
        if (line.rfind("starttrack " + std::to_string(track) + " ", 0) == 0) {
            inside = true;
        } else if (inside && line == "endtrack " + std::to_string(track)) {
            // Stops at the first matching end line. Without one, everything up to the end of the
            // log is returned; if the track never starts, the result is empty.
            break;
        } else if (inside) {
            // Whatever was logged inside the track is kept, including delta lines, warnings and
            // errors.
            events.push_back(line);
        }
    }
    return events;
}
