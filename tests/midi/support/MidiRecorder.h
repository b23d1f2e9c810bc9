/*
 * Turns the callbacks of a MIDI reader into text lines that can be compared as strings. Event
 * callbacks go through event(), which adds the reader's current track and time; errors, warnings
 * and progress values have vectors of their own. Contents are formatted by content(), for large
 * events after filecontent() has collected them. The flags are looked at when a callback arrives,
 * so set them before read(). Nothing here empties the vectors, so a second read() appends to the
 * first one's lines.
 */
#pragma once
// A reader that writes down every callback it receives as one line of text, so tests can compare
// what two files (or two readers) deliver. Works over MidiFile and its subclasses:
//   Recorder<MidiFile> r(path, nullptr, BufferedFile::readmode); r.read(); r.lines ...
// Each event line starts with "<track>@<time> ". Contents of events reported by file offset are read
// back through the reader's own window, so large and small events record alike.

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "midi/MidiFile.h"

template <class Base>
class Recorder : public Base {
public:
    // Passes its arguments on to Base. A callback made while Base is still being constructed runs
    // Base's own version, since the Recorder part does not exist yet, and leaves no line.
    template <class... Args>
    explicit Recorder(Args&&... args) : Base(std::forward<Args>(args)...) {}

    bool structure = false;  // also header, starttrack, endtrack, endoffile
    bool deltas = false;     // also deltatime
    // With this off, trackevents() finds nothing, because it selects lines by their stamp.
    bool stamps = true;      // prefix event lines with track and time
    std::vector<std::string> lines;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<int> progressvalues;

    void error(const char* m) override { errors.emplace_back(m); }
    void warning(const char* m) override { warnings.emplace_back(m); }

    void header(int f, int n, int u) override {
        if (structure) lines.push_back(fmt("header %d %d %d", f, n, u));
    }
    void starttrack(int t, int32_t len, int ch) override {
        if (structure) lines.push_back(fmt("starttrack %d %d %d", t, int(len), ch));
    }
    void endtrack(int t) override {
        if (structure) lines.push_back(fmt("endtrack %d", t));
    }
    void endoffile() override {
        if (structure) lines.push_back("endoffile");
    }
    void deltatime(uint32_t u) override {
        if (deltas) lines.push_back(fmt("delta %u", unsigned(u)));
    }
    void progress(int p) override { progressvalues.push_back(p); }

    void noteon(int c, int n, int v) override { event(fmt("noteon %d %d %d", c, n, v)); }
    void noteoff(int c, int n, int v) override { event(fmt("noteoff %d %d %d", c, n, v)); }
    void control(int c, int n, int v) override { event(fmt("control %d %d %d", c, n, v)); }
    void program(int c, int p) override { event(fmt("program %d %d", c, p)); }
    void pitchbend(int c, int v) override { event(fmt("pitchbend %d %d", c, v)); }
    void polyaftertouch(int c, int n, int v) override { event(fmt("polyaftertouch %d %d %d", c, n, v)); }
    void channelpressure(int c, int v) override { event(fmt("channelpressure %d %d", c, v)); }
    void text(int type, int32_t len, const char*, const uint8_t* data) override {
        event(fmt("text %d ", type) + content(data, len));
    }
    void meta(int type, int32_t len, const uint8_t* data) override {
        event(fmt("meta %d ", type) + content(data, len));
    }
    // Uses the same word and layout as meta(), so a comparison does not depend on which of the two
    // delivered the event.
    void largemeta(int type, std::FILE*, int32_t offset, int32_t len) override {
        event(fmt("meta %d ", type) + filecontent(offset, len));
    }
    void sysex(int32_t len, const uint8_t* data) override { event("sysex " + content(data, len)); }
    void largesysex(std::FILE*, int32_t offset, int32_t len) override { event("sysex " + filecontent(offset, len)); }
    void rawevent(int status, int32_t len, const uint8_t* data) override {
        event(fmt("raw %02X ", status) + content(data, len));
    }
    void rawlargeevent(int status, std::FILE*, int32_t offset, int32_t len) override {
        event(fmt("raw %02X ", status) + filecontent(offset, len));
    }
    void channelprefix(int c) override { event(fmt("channelprefix %d", c)); }
    void port(int p) override { event(fmt("port %d", p)); }
    void sequencenumber(int n) override { event(fmt("sequencenumber %d", n)); }
    void smpteoffset(int r, int h, int m, int s, int f, int sf) override {
        event(fmt("smpte %d %d %d %d %d %d", r, h, m, s, f, sf));
    }
    void timesignature(int n, int d, int c, int t) override { event(fmt("timesignature %d %d %d %d", n, d, c, t)); }
    void tempo(uint32_t t) override { event(fmt("tempo %u", unsigned(t))); }
    void keysignature(int sf, int mi) override { event(fmt("keysignature %d %d", sf, mi)); }
    void songposition(int v) override { event(fmt("songposition %d", v)); }
    void songselect(int v) override { event(fmt("songselect %d", v)); }
    void tunerequest() override { event("tunerequest"); }
    void timingclock() override { event("timingclock"); }
    void start() override { event("start"); }
    void continueplay() override { event("continue"); }
    void stop() override { event("stop"); }
    void activesensing() override { event("activesensing"); }
    void xgon() override { event("xgon"); }
    void gmon() override { event("gmon"); }
    void gsreset() override { event("gsreset"); }
    void gsoff() override { event("gsoff"); }
    // Skips event(), so the line has no stamp and appears whatever the flags say. Base is called
    // as well, which keeps its own handling of the pause.
    void largepause(uint32_t u) override {
        lines.push_back(fmt("largepause %u", unsigned(u)));
        Base::largepause(u);
    }

    // Lines of one track only, without their stamps' track part.
    std::vector<std::string> trackevents(int track) const {
        std::vector<std::string> out;
        // The @ closes the number: "1@" does not match a line of track 11, which starts with
        // "11@". Lines without a stamp, such as largepause, never match.
        std::string prefix = fmt("%d@", track);
        for (const std::string& l : lines)
            if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
        return out;
    }

    template <class... A>
    static std::string fmt(const char* f, A... a) {
        // Results are cut to 159 characters, so contents of variable length are appended with +
        // instead of passing through here. The arguments are C varargs, hence the casts to int and
        // unsigned for fixed-width types.
        char buf[160];
        std::snprintf(buf, sizeof buf, f, a...);
        return buf;
    }

private:
    void event(const std::string& what) {
        // A note-off for key 61 on channel 9, at time 16 in track 1, gives "1@16 noteoff 9 61 0".
        lines.push_back(stamps ? fmt("%d@%u ", int(this->track), unsigned(this->time)) + what : what);
    }

    // Short contents in hex, long ones as length and checksum.
    static std::string content(const uint8_t* data, int32_t len) {
        std::string out = fmt("[%d]", int(len));
        // Up to 48 bytes stay readable: {0x41, 0x42} gives "[2] 41 42", and zero length gives just
        // "[0]".
        if (len <= 48) {
            for (int32_t i = 0; i < len; ++i) out += fmt(" %02X", data[i]);
            return out;
        }
        // Unsigned multiplication wraps, so the value is the same on every platform. The # appears
        // for long contents only; the copier test counts lines by it.
        uint32_t hash = 2166136261u;
        for (int32_t i = 0; i < len; ++i) hash = (hash ^ data[i]) * 16777619u;
        return out + fmt(" #%08X", unsigned(hash));
    }

    std::string filecontent(int32_t offset, int32_t len) {
        std::vector<uint8_t> bytes;
        for (int32_t done = 0; done < len;) {
            // 1100 bytes are fetched as 512, 512 and 76, because window() refuses requests larger
            // than its buffer. Each piece is copied at once, since the next call may refill that
            // buffer.
            int32_t piece = len - done < 512 ? len - done : 512;
            const uint8_t* p = this->window(int64_t(offset) + done, piece);
            // One failed piece discards the bytes collected so far.
            if (p == nullptr) return fmt("[%d] unreadable", int(len));
            bytes.insert(bytes.end(), p, p + piece);
            done += piece;
        }
        return content(bytes.data(), len);
    }
};
