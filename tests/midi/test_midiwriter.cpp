/*
 * Drives the MIDI writer through short scripts of calls and compares the bytes it leaves with
 * hand-written hex. Most encoding tests pass a lambda to trackbytes(), which wraps it in a header
 * and one track, lets write() produce and read back a scratch file, and strips the fixed parts
 * again. Writer collects errors, warnings and large pauses in a list, so that a test can check
 * what was reported as well as what was written. The calls follow a fixed order: header, new
 * track, events, then finish() or the destructor, which completes the file. Other tests write to
 * borrowed streams or memory, copy data from a source stream, provoke failures, or read the result
 * back.
 */
#include "HexSmf.h"
#include "RecordingReader.h"

#include "midi/MidiWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Collects what the writer reports, in order, so that tests can compare the text and sequence of
// messages.
class Writer : public MidiWriter {
public:
    using MidiWriter::MidiWriter;
    Lines messages;
    void error(const char* message) override { messages.push_back(std::string("error: ") + message); }
    void warning(const char* message) override { messages.push_back(std::string("warning: ") + message); }
    void largepause(uint32_t units) override {
        messages.push_back("largepause " + std::to_string(units));
        // The base version issues the "unrealistic large pause" warning, so it has to be called
        // for both lines to appear, the recorded call first.
        MidiWriter::largepause(units);
    }
    // Finishing must happen in this destructor: once the base destructor runs, the overrides above
    // no longer apply and messages is gone, so a late error would not be recorded.
    ~Writer() override { finish(); }
};

// Outcome of one write(): the file's bytes, the messages in order, and the result of finish(),
// false until that has been called.
struct Written {
    Bytes bytes;
    Lines messages;
    bool finished = false;
};

// Writes a file through the given steps and returns its bytes.
Written write(const std::function<void(Writer&)>& steps) {
    std::string path = scratchpath();
    // Whatever an earlier run left at this path must go, or its bytes could be taken for the
    // result of a write that produced no file.
    std::filesystem::remove(path);
    Written result;
    {
        Writer writer(path.c_str());
        EXPECT_NE(writer.stream(), nullptr);
        steps(writer);
        result.finished = writer.finish();
        // Messages are copied after finish() so that those raised while closing are included, and
        // before the block ends because they die with the writer.
        result.messages = writer.messages;
    }
    result.bytes = readfile(path);
    return result;
}

// The event bytes of the only track of a file written with one newtrack (without the end-of-track).
Bytes trackbytes(const std::function<void(Writer&)>& events) {
    Written file = write([&](Writer& w) {
        w.writeheader(0, 1, 96);
        w.newtrack();
        events(w);
    });
    EXPECT_TRUE(file.finished);
    // 22 bytes are the 14-byte file header plus the 8-byte track chunk head, and 4 the closing
    // delta and FF 2F 00. Without this check the iterators below could run outside a short file.
    if (file.bytes.size() < 22 + 4) {
        ADD_FAILURE() << "file too short: " << hextext(file.bytes);
        return {};
    }
    Bytes tail(file.bytes.end() - 4, file.bytes.end());
    // The first of the four bytes is the delta of the end-of-track, which may differ between
    // tests, so it is left out. The split assumes that this delta fits in one byte.
    EXPECT_EQ(hextext(Bytes(tail.begin() + 1, tail.end())), "FF 2F 00");
    return Bytes(file.bytes.begin() + 22, file.bytes.end() - 4);
}

// Uses MidiWriter itself, so the base destructor has to close the second track and complete the
// file. The header is given 0 tracks but must end up with 2, and the pending 10 ticks become the
// 0A before the last end-of-track.
TEST(MidiWriter, TracksClosedByDestructorAndCountPatched) {
    std::string path = scratchpath();
    std::filesystem::remove(path);
    {
        MidiWriter writer(path.c_str());
        ASSERT_NE(writer.stream(), nullptr);
        writer.writeheader(1, 0, 192);
        writer.newtrack();
        writer.noteon(0, 60, 100);
        writer.newtrack();
        writer.addtime(10);
        EXPECT_FALSE(std::filesystem::exists(path));  // only complete files appear
    }
    EXPECT_EQ(hextext(readfile(path)), hextext(hex("4D 54 68 64 00 00 00 06 00 01 00 02 00 C0"
                                                   "4D 54 72 6B 00 00 00 08 00 90 3C 64 00 FF 2F 00"
                                                   "4D 54 72 6B 00 00 00 04 0A FF 2F 00")));
}

// The header claims 5 tracks but 2 are opened, and the file must say 2. The two steps add up to
// 192 ticks, written as 81 40, which makes the first track 5 bytes long instead of 4.
TEST(MidiWriter, EndTrackPatchesLengthAndCarriesPendingDelta) {
    Written file = write([](Writer& w) {
        w.writeheader(1, 5, 96);
        w.newtrack();
        w.addtime(96);
        w.addtime(96);
        w.endtrack();
        w.endtrack();  // nothing open: nothing more
        w.newtrack();
        w.endtrack();
    });
    EXPECT_TRUE(file.finished);
    EXPECT_EQ(hextext(file.bytes), hextext(hex("4D 54 68 64 00 00 00 06 00 01 00 02 00 60"
                                               "4D 54 72 6B 00 00 00 05 81 40 FF 2F 00"
                                               "4D 54 72 6B 00 00 00 04 00 FF 2F 00")));
}

// A repeated status byte may be left out for note events only, and any other event in between
// brings it back. A note-off with velocity 0 is written as a note-on with velocity 0 if the last
// status was a note-on, whatever its channel; otherwise it keeps its 0x8n status.
TEST(MidiWriter, RunningStatusOnlyForNotes) {
    struct Case {
        const char* name;
        std::function<void(Writer&)> events;
        const char* expected;
    };
    const Case cases[] = {
        {"two note-ons share a status",
         [](Writer& w) {
             w.noteon(1, 60, 100);
             w.noteon(1, 62, 100);
         },
         "00 91 3C 64 00 3E 64"},
        {"note-ons on different channels",
         [](Writer& w) {
             w.noteon(1, 60, 100);
             w.noteon(2, 62, 100);
         },
         "00 91 3C 64 00 92 3E 64"},
        {"two control changes do not",
         [](Writer& w) {
             w.control(0, 7, 100);
             w.control(0, 10, 64);
         },
         "00 B0 07 64 00 B0 0A 40"},
        {"two programs do not",
         [](Writer& w) {
             w.program(0, 1);
             w.program(0, 2);
         },
         "00 C0 01 00 C0 02"},
        {"note-off velocity 0 after a note-on of another channel",
         [](Writer& w) {
             w.noteon(3, 60, 100);
             // The last status 93 is a note-on, so the note-on form is chosen here too, but the
             // channel differs and 95 has to be written out.
             w.noteoff(5, 60, 0);
         },
         "00 93 3C 64 00 95 3C 00"},
        {"note-off velocity 0 after a note-on of the same channel",
         [](Writer& w) {
             w.noteon(5, 60, 100);
             w.noteoff(5, 60, 0);
         },
         "00 95 3C 64 00 3C 00"},
        {"note-off velocity 0 after a control change",
         [](Writer& w) {
             w.control(5, 7, 1);
             // After a control change there is no note status to share, so the note-off form 85 is
             // used.
             w.noteoff(5, 60, 0);
         },
         "00 B5 07 01 00 85 3C 00"},
        {"note-off with velocity after a note-on",
         [](Writer& w) {
             w.noteon(5, 60, 100);
             // Velocity 64 would be lost in the note-on form, where only velocity 0 means off, so
             // status 85 is written.
             w.noteoff(5, 60, 64);
         },
         "00 95 3C 64 00 85 3C 40"},
        {"two note-offs share a status",
         [](Writer& w) {
             w.noteoff(0, 60, 64);
             w.noteoff(0, 62, 64);
         },
         "00 80 3C 40 00 3E 40"},
        {"a meta event in between repeats the status",
         [](Writer& w) {
             w.noteon(0, 60, 100);
             w.text(1, 1, "A");
             w.noteon(0, 62, 100);
         },
         "00 90 3C 64 00 FF 01 01 41 00 90 3E 64"},
        {"a sysex in between repeats the status",
         [](Writer& w) {
             w.noteon(0, 60, 100);
             w.gmon();
             w.noteon(0, 62, 100);
         },
         "00 90 3C 64 00 F0 05 7E 7F 09 01 F7 00 90 3E 64"},
        {"a system message in between repeats the status",
         [](Writer& w) {
             w.noteon(0, 60, 100);
             w.timingclock();
             w.noteon(0, 62, 100);
         },
         "00 90 3C 64 00 F8 00 90 3E 64"},
    };
    // Both sides go through hextext(), so a failure shows readable hex and the spacing of the
    // expected strings does not matter.
    for (const Case& c : cases) {
        EXPECT_EQ(hextext(trackbytes(c.events)), hextext(hex(c.expected))) << c.name;
    }
}

// Pins the byte layout of single events, including the repairs the writer makes: a system
// exclusive gets one F0 and one closing F7 whatever the caller passed, and bytes after the first
// F7 are dropped. The length counts that F7, so an empty one is written as F0 01 F7.
TEST(MidiWriter, EventEncodings) {
    struct Case {
        const char* name;
        std::function<void(Writer&)> events;
        const char* expected;
    };
    const Case cases[] = {
        {"channel messages",
         [](Writer& w) {
             w.polyaftertouch(2, 60, 33);
             w.channelpressure(2, 44);
             // The 14-bit value goes out as its low 7 bits, then its high 7 bits: 8192 is 64 * 128
             // + 0 and gives 00 40, while 0x3FFF gives 7F 7F.
             w.pitchbend(2, 8192);
             w.pitchbend(2, 0x3FFF);
         },
         "00 A2 3C 21 00 D2 2C 00 E2 00 40 00 E2 7F 7F"},
        {"controller shortcuts",
         [](Writer& w) {
             // The values run from 1 to 15 without repeating, so a shortcut that sent the wrong
             // controller number or value would show in the bytes.
             w.bankselect(0, 1);
             w.modulation(0, 2);
             w.breath(0, 3);
             w.foot(0, 4);
             w.portamentotime(0, 5);
             w.dataentry(0, 6);
             w.volume(0, 7);
             w.pan(0, 8);
             w.expression(0, 9);
             w.bankselectlsb(0, 10);
             w.sustain(0, 11);
             w.reverb(0, 12);
             w.chorus(0, 13);
             w.dataincrement(0, 14);
             w.datadecrement(0, 15);
         },
         "00 B0 00 01 00 B0 01 02 00 B0 02 03 00 B0 04 04 00 B0 05 05 00 B0 06 06 00 B0 07 07 00 B0 0A 08"
         "00 B0 0B 09 00 B0 20 0A 00 B0 40 0B 00 B0 5B 0C 00 B0 5D 0D 00 B0 60 0E 00 B0 61 0F"},
        {"system messages",
         [](Writer& w) {
             // 257 is 2 * 128 + 1 and is sent low part first, as 01 02.
             w.songposition(257);
             w.songselect(5);
             w.tunerequest();
             w.timingclock();
             w.start();
             w.continueplay();
             w.stop();
             w.activesensing();
         },
         "00 F2 01 02 00 F3 05 00 F6 00 F8 00 FA 00 FB 00 FC 00 FE"},
        {"meta events",
         [](Writer& w) {
             // Meta numbers go high byte first, unlike the song position: 258 is 0x0102 and gives
             // 01 02, and the tempo 500000 is 0x07A120.
             w.sequencenumber(258);
             w.channelprefix(9);
             w.port(1);
             w.tempo(500000);
             // Rate 3 and hour 1 share the first data byte: 3 * 32 + 1 = 0x61.
             w.smpteoffset(3, 1, 2, 3, 4, 5);
             // Three flats are stored as a signed byte, so -3 becomes FD.
             w.keysignature(-3, 1);
             w.meta(0x7F, 2, "\x01\x02");
             // A null pointer goes with length 0 here, and the event is still written, with an
             // empty body.
             w.text(3, 0, nullptr);
         },
         "00 FF 00 02 01 02 00 FF 20 01 09 00 FF 21 01 01 00 FF 51 03 07 A1 20 00 FF 54 05 61 02 03 04 05"
         "00 FF 59 02 FD 01 00 FF 7F 02 01 02 00 FF 03 00"},
        {"time signature 3/4", [](Writer& w) { w.timesignature(3, 4, 24, 8); }, "00 FF 58 04 03 02 18 08"},
        {"time signature 6/8", [](Writer& w) { w.timesignature(6, 8, 36, 8); }, "00 FF 58 04 06 03 24 08"},
        {"time signature x/6 is written as x/4", [](Writer& w) { w.timesignature(5, 6, 24, 8); },
         "00 FF 58 04 05 02 18 08"},
        {"all known denominators",
         [](Writer& w) {
             // The event stores the exponent, so 16 gives 4 and 256 gives 8. 512 is not among the
             // known denominators and falls back to 2, that is, to a quarter, just as 6 does.
             for (int d : {1, 2, 16, 32, 64, 128, 256, 512}) {
                 w.timesignature(1, d, 0, 0);
             }
         },
         "00 FF 58 04 01 00 00 00 00 FF 58 04 01 01 00 00 00 FF 58 04 01 04 00 00 00 FF 58 04 01 05 00 00"
         "00 FF 58 04 01 06 00 00 00 FF 58 04 01 07 00 00 00 FF 58 04 01 08 00 00 00 FF 58 04 01 02 00 00"},
        {"sysex gets its end", [](Writer& w) { w.sysex(3, "\xF0\x43\x10"); }, "00 F0 03 43 10 F7"},
        {"sysex stops at its first end", [](Writer& w) { w.sysex(4, "\x41\x10\xF7\x55"); }, "00 F0 03 41 10 F7"},
        {"sysex with end", [](Writer& w) { w.sysex(3, "\x43\x10\xF7"); }, "00 F0 03 43 10 F7"},
        {"empty sysex", [](Writer& w) { w.sysex(0, nullptr); }, "00 F0 01 F7"},
        {"fixed messages",
         [](Writer& w) {
             w.gmon();
             w.gsreset();
             w.gsoff();
             w.xgon();
         },
         "00 F0 05 7E 7F 09 01 F7 00 F0 0A 41 10 42 12 40 00 7F 00 41 F7 00 F0 0A 41 10 42 12 40 00 7F 7F 42 F7"
         "00 F0 08 43 10 4C 00 00 7E 00 F7"},
        {"raw end of track is dropped", [](Writer& w) { w.rawevent(0xFF, 2, "\x2F\x00"); }, ""},
        {"meta end of track is dropped, its delta kept",
         [](Writer& w) {
             w.addtime(5);
             // The writer adds its own end-of-track when the track closes, so one passed in as an
             // event must not reach the file. The 5 ticks before it stay pending and go to the
             // note.
             w.meta(0x2F, 0, nullptr);
             w.noteon(0, 60, 1);
         },
         "05 90 3C 01"},
        {"raw events",
         [](Writer& w) {
             w.rawevent(0x90, 2, "\x3C\x40");
             w.rawevent(0x90, 2, "\x3E\x40");
             // For a meta event the raw data already hold type and length and are copied as they
             // are. For the F0 event in the next call the length is not in the data, and the
             // writer puts it in.
             w.rawevent(0xFF, 3, "\x01\x01\x41");
             w.rawevent(0xF0, 3, "\x43\x10\xF7");
             w.rawevent(0xC1, 1, "\x05");
         },
         "00 90 3C 40 00 3E 40 00 FF 01 01 41 00 F0 03 43 10 F7 00 C1 05"},
        {"channels are kept to 4 bits", [](Writer& w) { w.noteon(16 + 2, 60, 1); }, "00 92 3C 01"},
        {"data bytes are written as their low 8 bits", [](Writer& w) { w.control(0, 0x107, 0x164); }, "00 B0 07 64"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hextext(trackbytes(c.events)), hextext(hex(c.expected))) << c.name;
    }
}

// Seven bits go into each byte, highest group first, with the top bit set on all but the last
// byte. Values are cut to 28 bits, so 0x10000000 gives 00 and 0x10000081 is written like 0x81, as
// 81 01.
TEST(MidiWriter, VariableLengthQuantities) {
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "00"},
        {0x7F, "7F"},
        {0x80, "81 00"},
        {0x2000, "C0 00"},
        {0x3FFF, "FF 7F"},
        {0x4000, "81 80 00"},
        {0x1FFFFF, "FF FF 7F"},
        {0x200000, "81 80 80 00"},
        {0x0FFFFFFF, "FF FF FF 7F"},
        {0x10000000, "00"},
        {0x10000081, "81 01"},
    };
    for (const auto& [value, expected] : cases) {
        // No header or track is opened, so the file holds nothing but the quantity. The capture
        // makes a copy under the same name because a structured binding cannot be captured
        // directly before C++20.
        Written file = write([value = value](Writer& w) { w.putvarlen(value); });
        EXPECT_EQ(hextext(file.bytes), hextext(hex(expected))) << value;
    }
}

TEST(MidiWriter, LargePauseWarnsAndIsWritten) {
    Written file = write([](Writer& w) {
        w.writeheader(0, 1, 96);
        w.newtrack();
        // 0xFFFFFF is the largest step that passes without a warning; the one below, a single tick
        // longer, is reported. The messages list therefore has one pause in it, although both
        // deltas take four bytes.
        w.addtime(0xFFFFFF);
        w.noteon(0, 60, 1);
        w.addtime(0x1000000);
        w.noteon(0, 60, 1);
    });
    EXPECT_EQ(file.messages, (Lines{"largepause 16777216", "warning: generating unrealistic large pause"}));
    EXPECT_EQ(hextext(Bytes(file.bytes.begin() + 22, file.bytes.end())),
              hextext(hex("87 FF FF 7F 90 3C 01 88 80 80 00 3C 01 00 FF 2F 00")));
    // Many small steps that add up past the limit warn as well.
    Written steps = write([](Writer& w) {
        w.writeheader(0, 1, 96);
        w.newtrack();
        w.addtime(0xFFFFFF);
        w.addtime(1);
    });
    // The reported number is the sum of the pending steps, 0xFFFFFF + 1, and not the last step of
    // 1.
    EXPECT_EQ(steps.messages.front(), "largepause 16777216");
}

// A refused event also spoils the whole file: finish() returns false, and what stood at the path
// before is kept instead of being replaced by a damaged result.
TEST(MidiWriter, EventsOutsideATrackAreRefused) {
    std::string path = scratchpath();
    writefile(path, hex("01 02"));
    Lines messages;
    bool finished = true;
    {
        Writer writer(path.c_str());
        writer.writeheader(1, 1, 96);
        writer.newtrack();
        writer.noteon(0, 60, 1);
        writer.endtrack();
        EXPECT_FALSE(writer.noteon(0, 62, 1));  // would overwrite the track just closed
        finished = writer.finish();
        // Copied while the writer still exists; the comparison below shows that finish() added no
        // second message for the same error.
        messages = writer.messages;
    }
    EXPECT_FALSE(finished);
    EXPECT_EQ(messages, Lines{"error: event written outside a track chunk"});
    EXPECT_EQ(readfile(path), hex("01 02"));  // the old file is untouched
}

TEST(MidiWriter, DiscardLeavesNothingBehind) {
    std::string path = scratchpath();
    writefile(path, hex("01 02"));
    {
        Writer writer(path.c_str());
        writer.writeheader(1, 0, 96);
        writer.newtrack();
        for (int i = 0; i < 1000; ++i) {
            writer.noteon(0, 60, 1);  // more than one window, so some bytes already went to the disk
        }
        writer.discard();
        EXPECT_FALSE(writer.noteon(0, 60, 1));
        EXPECT_FALSE(writer.finish());
        // After discard() calls fail without a message, unlike an event outside a track, since
        // giving up the file was the caller's choice.
        EXPECT_TRUE(writer.messages.empty());
    }
    EXPECT_EQ(readfile(path), hex("01 02"));
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
        // rfind() with position 0 returns 0 exactly when the name begins with path plus a dot, so
        // any leftover file named that way beside the target fails the test.
        EXPECT_NE(entry.path().string().rfind(path + ".", 0), 0u) << entry.path();
    }
}

TEST(MidiWriter, CopiesFromAnotherStream) {
    std::string sourcepath = scratchpath(".src");
    // The bars part the pieces, which start at offsets 0, 5, 8 and 11. The byte 99 at offset 15
    // ends the fourth piece and also begins the 602 bytes of the last copy: 99, 600 times 33, and
    // F7.
    Bytes source = hex("F0 03 43 10 F7 | 41 42 43 | 7E 7F 09 | F0 01 02 F7 99") + Bytes(600, 0x33) + hex("F7");
    writefile(sourcepath, source);
    std::FILE* stream = std::fopen(sourcepath.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    // An odd starting position, in the middle of the data, so that the check at the end can tell a
    // restored position from one merely rewound.
    std::fseek(stream, 7, SEEK_SET);
    // The length 602 is 4 * 128 + 90, written as 84 5A, and comes after the delta 00 and the
    // status F0.
    Bytes large = Bytes{0x00, 0xF0, 0x84, 0x5A} + Bytes{0x99} + Bytes(600, 0x33) + hex("F7");
    Bytes events = trackbytes([&](Writer& w) {
        w.largesysex(stream, 0, 5);           // leading F0 skipped, the rest copied as data up to its F7
        w.filemeta(1, stream, 5, 3);          // text "ABC"
        w.largesysex(stream, 8, 3);           // no end within the length: one is added
        w.rawfileevent(0xF0, stream, 11, 5);  // stops at the first F7
        // With status FF the bytes from the source are taken as type, length and data together, so
        // nothing is put between FF and 41.
        w.rawfileevent(0xFF, stream, 5, 3);
        w.largesysex(stream, 15, 602);  // across several copy blocks
    });
    EXPECT_EQ(hextext(events), hextext(hex("00 F0 04 03 43 10 F7 | 00 FF 01 03 41 42 43 | 00 F0 04 7E 7F 09 F7 |"
                                           "00 F0 03 01 02 F7 | 00 FF 41 42 43") +
                                       large));
    EXPECT_EQ(std::ftell(stream), 7);  // the source position is kept
    std::fclose(stream);
}

// The source has 3 bytes and each call asks for more than is there, or has no stream. Data must be
// checked before the delta and status go out, or a failed call would leave half an event in the
// track.
TEST(MidiWriter, MissingSourceDataWritesNothing) {
    std::string sourcepath = scratchpath(".src");
    writefile(sourcepath, hex("41 42 43"));
    std::FILE* stream = std::fopen(sourcepath.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    Lines messages;
    Written file = write([&](Writer& w) {
        w.writeheader(0, 1, 96);
        w.newtrack();
        w.addtime(7);
        EXPECT_FALSE(w.filemeta(1, stream, 1, 10));
        EXPECT_FALSE(w.largesysex(stream, 3, 1));
        EXPECT_FALSE(w.rawfileevent(0xFF, stream, 0, 4));
        EXPECT_FALSE(w.filemeta(1, nullptr, 0, 1));
        w.noteon(0, 60, 1);  // the pending delta goes to the next event
    });
    std::fclose(stream);
    EXPECT_EQ(file.messages, (Lines{"error: meta event data missing in the source file",
                                    "error: system exclusive data missing in the source file",
                                    "error: event data missing in the source file",
                                    "error: meta event data missing in the source file"}));
    // The 7 ticks survive four failed calls, and the file holds just the note and the
    // end-of-track.
    EXPECT_EQ(hextext(Bytes(file.bytes.begin() + 22, file.bytes.end())), hextext(hex("07 90 3C 01 00 FF 2F 00")));
}

TEST(MidiWriter, FullDiskFailsTheFile) {
    // On Linux this device can be opened for writing but fails each write as if the disk were
    // full.
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr) {
        GTEST_SKIP() << "no /dev/full on this system";
    }
    Writer writer(nullptr);
    // With no path given, the writer works on the caller's stream, which the test closes itself.
    ASSERT_TRUE(writer.open(nullptr, full, BufferedFile::writemode));
    writer.writeheader(1, 0, 96);
    writer.newtrack();
    bool allok = true;
    for (int i = 0; i < 3000; ++i) {
        // noteon() stands on the left of && so that it is still called after a failure; the other
        // way round the loop would stop writing at the first error.
        allok = writer.noteon(0, i % 128, 1) && allok;
    }
    EXPECT_FALSE(writer.finish());
    EXPECT_FALSE(allok);  // the operations said so as well
    ASSERT_FALSE(writer.messages.empty());
    EXPECT_EQ(writer.messages.front(), "error: write error (maybe disk full)");
    std::fclose(full);
}

// The parent directory does not exist, so the file cannot be opened. Header and track calls must
// still be harmless without a stream, and the failure has to show in the results of noteon() and
// finish().
TEST(MidiWriter, NoStreamWritesNothing) {
    Writer writer((scratchpath() + ".dir/none/x.mid").c_str());
    EXPECT_EQ(writer.stream(), nullptr);
    writer.writeheader(1, 0, 96);
    writer.newtrack();
    EXPECT_FALSE(writer.noteon(0, 60, 1));
    EXPECT_FALSE(writer.finish());
}

// Messages handed over in one piece give the very bytes and calls of one addtime() and rawevent() each:
// running status only for notes, one- and two-byte deltas and longer ones, large pauses, statuses that
// are no channel status, and enough of them that the window moves on (a borrowed stream) or grows (a
// file written by path) in the middle of a run.
TEST(MidiWriter, TimedMessagesAreWrittenAsOneAtATime) {
    struct Case {
        const char* name;
        std::vector<TrackMessage> messages;
    };
    std::vector<Case> cases = {
        {"notes", {{0, 0x90, {60, 100}}, {0, 0x90, {64, 90}}, {96, 0x80, {60, 64}}, {96, 0x80, {64, 64}}}},
        {"kinds",
         {{0, 0xC9, {5, 77}}, {0, 0xD9, {40, 77}}, {3, 0xB9, {7, 100}}, {3, 0xE9, {0, 64}}, {3, 0xA9, {1, 2}}}},
        {"repeated",
         {{0, 0xA9, {1, 2}},
          {0, 0xA9, {1, 3}},
          {1, 0xB9, {7, 1}},
          {1, 0xB9, {7, 2}},
          {2, 0xE9, {0, 1}},
          {2, 0xE9, {0, 2}},
          {3, 0x89, {9, 0}},
          {3, 0x89, {10, 0}}}},
        {"deltas",
         {{127, 0x90, {1, 1}}, {128, 0x90, {1, 0}}, {0x4000, 0x91, {2, 2}}, {0x4000 + 0x3FFF + 0x80, 0x81, {2, 0}}}},
        {"largepause", {{5, 0x92, {3, 3}}, {0x1000005, 0x82, {3, 0}}, {0x1000006, 0x92, {4, 4}}}},
        {"nochannel", {{1, 0xF8, {0, 0}}, {2, 0x90, {5, 5}}, {2, 0x7F, {1, 1}}, {9, 0xF2, {1, 2}}, {9, 0x80, {5, 0}}}},
    };
    Case many{"many", {}};
    for (uint32_t i = 0; i < 3000; ++i) {
        // Statuses run through 0x80 to 0xE0 on channels 0 to 2, so runs of equal statuses do not
        // arise here; message 8, for example, gets 0x92.
        const uint8_t status = uint8_t(0x80 + (i % 7) * 0x10 + (i % 3));
        // Times are not sorted: message 5 is at 1000 and message 6 at 54. The two ways of writing
        // must therefore agree where time steps back as well.
        many.messages.push_back({i * (i % 5 == 0 ? 200u : 9u), status, {uint8_t(i % 128), uint8_t((i / 3) % 128)}});
    }
    cases.push_back(many);
    auto steps = [](const std::vector<TrackMessage>& messages, bool whole) {
        // The vector is held by reference, so the returned function may be used only while the
        // case it came from is alive.
        return [&messages, whole](MidiWriter& w) {
            w.writeheader(0, 1, 96);
            w.newtrack();
            w.text(3, 4, "name");
            w.addtime(3);  // a pending delta before the first message
            if (whole) {
                EXPECT_TRUE(w.timedmessages(messages.data(), messages.size()));
                return;
            }
            for (const TrackMessage& m : messages) {
                const int kind = m.status & 0xF0;
                // Message times count from the start of the track while addtime() takes a step,
                // hence the difference. After the 3 pending ticks, a first message at time 5 gives
                // a step of 2.
                w.addtime(m.time - w.abstime);
                // Program change and channel pressure have one data byte, so their second one,
                // such as the 77 in the "kinds" case, must not be written.
                w.rawevent(m.status, kind == 0xC0 || kind == 0xD0 ? 1 : 2, m.data);
            }
        };
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // By path: the file is held in memory and its buffer grows.
        const Written one = write(steps(c.messages, false));
        const Written whole = write(steps(c.messages, true));
        EXPECT_TRUE(whole.finished);
        EXPECT_EQ(hextext(whole.bytes), hextext(one.bytes));
        // Warnings and large pauses must match too, in number and order, not just the bytes.
        EXPECT_EQ(whole.messages, one.messages);
        // A borrowed stream: the window goes to the stream kilobyte by kilobyte.
        Bytes streamed[2];
        // Round 0 writes the messages one by one and round 1 hands them over whole, each to its
        // own temporary file.
        for (int way = 0; way < 2; ++way) {
            std::FILE* out = std::tmpfile();
            ASSERT_NE(out, nullptr);
            {
                Writer writer(nullptr);
                ASSERT_TRUE(writer.open(nullptr, out, BufferedFile::writemode));
                steps(c.messages, way == 1)(writer);
                // The stream is measured and read back afterwards, so everything has to be flushed
                // and patched by then.
                EXPECT_TRUE(writer.finish());
            }
            std::fseek(out, 0, SEEK_END);
            streamed[way].resize(size_t(std::ftell(out)));
            std::rewind(out);
            EXPECT_EQ(std::fread(streamed[way].data(), 1, streamed[way].size(), out), streamed[way].size());
            std::fclose(out);
        }
        EXPECT_EQ(hextext(streamed[1]), hextext(streamed[0]));
        EXPECT_EQ(hextext(streamed[0]), hextext(one.bytes));
    }
}

// What the writer writes, the reader reads back as the same callbacks.
TEST(MidiWriter, RoundTripThroughReader) {
    std::string path = scratchpath();
    {
        MidiWriter w(path.c_str());
        w.writeheader(1, 0, 192);
        w.newtrack();
        w.text(3, 5, "Drums");
        w.tempo(600000);
        w.timesignature(3, 4, 24, 8);
        w.keysignature(2, 0);
        w.gmon();
        w.newtrack();
        w.program(9, 0);
        w.volume(9, 100);
        w.noteon(9, 36, 100);
        w.addtime(96);
        w.noteoff(9, 36, 0);
        w.pitchbend(9, 100);
        w.sysex(2, "\x43\x10");
        // No event follows, so the 96 ticks must turn up before the end-of-track of the second
        // track.
        w.addtime(96);
        EXPECT_TRUE(w.finish());
    }
    RecordingReader reader(path.c_str());
    ASSERT_TRUE(reader.read());
    EXPECT_EQ(reader.log, (Lines{"header 1 2 192", "starttrack 1 42 -1", "delta 0",    "text 3 trackname \"Drums\"",
                                 "delta 0",        "tempo 600000",       "delta 0",    "timesignature 3 4 24 8",
                                 "delta 0",        "keysignature 2 0",   "delta 0",    "gmon",
                                 "delta 0",        "endoftrack",         "endtrack 1", "starttrack 2 28 9",
                                 "delta 0",        "program 9 0",        "delta 0",    "volume 9 100",
                                 "delta 0",        "noteon 9 36 100",    "delta 96",   "noteoff 9 36 0",
                                 "delta 0",        "pitchbend 9 100",    "delta 0",    "sysex 3 43 10 F7",
                                 "delta 96",       "endoftrack",         "endtrack 2", "endoffile"}));
}

}  // namespace

TEST(MidiWriter, IntoMemoryTheSameBytesAsIntoAFileOrNoneWhenItFailed) {
    // Several windows' worth, with the chunk lengths and the track count patched in at the end.
    auto steps = [](Writer& w) {
        w.writeheader(1, 0, 96);
        for (int track = 0; track < 3; ++track) {
            w.newtrack();
            for (int i = 0; i < 700; ++i) {
                w.addtime(5);
                w.noteon(track, 60 + i % 12, 90);
            }
        }
    };
    const Written onfile = write(steps);
    ASSERT_TRUE(onfile.finished);
    // The buffer starts with old content to show that the writer empties it on construction
    // instead of appending to it.
    Bytes memory = hex("01 02");
    {
        Writer writer("memory", memory);
        EXPECT_TRUE(memory.empty());
        steps(writer);
        EXPECT_TRUE(writer.finish());
        EXPECT_TRUE(writer.messages.empty());
    }
    // Compared after the writer is gone, so its destructor must not change a buffer that finish()
    // has completed.
    EXPECT_EQ(memory, onfile.bytes);

    Bytes discarded;
    {
        Writer writer("memory", discarded);
        steps(writer);
        writer.discard();
        EXPECT_FALSE(writer.finish());
    }
    // A discarded write leaves the buffer empty rather than holding a partial file, so a caller
    // cannot mistake it for a result.
    EXPECT_TRUE(discarded.empty());
}
