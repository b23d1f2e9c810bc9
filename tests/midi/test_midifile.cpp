/*
 * Builds MIDI files from hex text, reads them and compares the log of callbacks, one line each,
 * with the expected lines. Many tests run in two modes: readmode sees the file through a window of
 * 1024 bytes, readwhole has all of it in memory, and the results differ only where an event or a
 * search outgrows the window. A table covers the events of a single track; separate tests cover
 * headers, chunks, pauses, times and the reading functions. A successful read ends its log with
 * endoffile, a failed one with a single error line.
 */
#include "HexSmf.h"
#include "RecordingReader.h"
#include "midi/DirectDecoding.h"

#include "midi/MidiFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// One row of the table below. The track's bytes are given as hex with bars between the events, and
// they become the only track of a file with default header values.
struct EventCase {
    const char* name;
    const char* track;  // bytes of the only track chunk
    // Flags of MidiFile joined with |; 0 means that everything is decoded as far as possible.
    int32_t flags;
    Lines expected;  // callbacks between starttrack and endtrack, delta times left out
    // Expected result of read(). It comes last with a default, so only rows that end in an error
    // have to name it.
    bool ok = true;
};

// The case's name stands for it in test listings, instead of a dump of its bytes.
void PrintTo(const EventCase& c, std::ostream* out) {
    *out << c.name;
}

class EventDecoding : public ::testing::TestWithParam<EventCase> {};

// Runs each row in both modes, so neither may depend on where the bytes come from.
TEST_P(EventDecoding, CallbacksOfOneTrack) {
    const EventCase& c = GetParam();
    for (int mode : {BufferedFile::readmode, BufferedFile::readwhole}) {
        ReadResult result = readsmf(smf({hex(c.track)}), c.flags, mode, false);
        EXPECT_EQ(result.ok, c.ok) << "mode " << mode;
        // What follows endoftrack is compared as well. Three zero bytes behind it are read as
        // delta 0 and two data bytes: after a note on they continue status 90 and give "noteoff 0
        // 0 0", after nothing but meta events there is no status to continue and the read fails.
        EXPECT_EQ(trackevents(result.log), c.expected) << "mode " << mode;
    }
}

// Some values worth tracing. Pitch bend and song position put the low seven bits first: 00 40 is
// 64*128 = 8192, and 01 02 is 2*128 + 1 = 257. A sequence number puts the high byte first, so the
// same 01 02 is 258. A key signature is signed, so FD is -3. Controllers 101, 100 and 6 become one
// pitchbendrange only if they follow each other with explicit status, on one channel and with
// delta 0; each of the three negative rows breaks one of these conditions and gets the separate
// callbacks.
const EventCase eventcases[] = {
    {"RunningStatusSurvivesMeta",
     "00 90 3C 40 | 00 FF 01 01 41 | 00 3E 40 | 00 FF 2F 00",
     0,
     {"noteon 0 60 64", "text 1 text \"A\"", "noteon 0 62 64", "endoftrack"}},
    {"NoteOnVelocityZeroIsNoteOff", "00 91 3C 00 | 00 81 3D 40", 0, {"noteoff 1 60 0", "noteoff 1 61 64"}},
    {"PitchBendRangeSequence", "00 B0 65 00 | 00 B0 64 00 | 00 B0 06 0C", 0, {"pitchbendrange 0 12"}},
    {"PitchBendRangeNeedsExplicitStatus",
     "00 B0 65 00 | 00 64 00 | 00 06 0C",
     0,
     {"rpnmsb 0 0", "rpnlsb 0 0", "dataentry 0 12"}},
    {"PitchBendRangeNeedsSameChannel",
     "00 B0 65 00 | 00 B1 64 00 | 00 B0 06 0C",
     0,
     {"rpnmsb 0 0", "rpnlsb 1 0", "dataentry 0 12"}},
    {"PitchBendRangeNeedsDeltaZero",
     "00 B2 65 00 | 01 B2 64 00 | 00 B2 06 0C",
     0,
     {"rpnmsb 2 0", "rpnlsb 2 0", "dataentry 2 12"}},
    {"Controller101NonZero", "00 B3 65 01", 0, {"rpnmsb 3 1"}},
    {"ChannelMessages",
     "00 C5 07 | 00 08 | 00 D5 40 | 00 E5 00 40 | 00 E5 7F 7F | 00 A5 3C 22",
     0,
     {"program 5 7", "program 5 8", "channelpressure 5 64", "pitchbend 5 8192", "pitchbend 5 16383",
      "polyaftertouch 5 60 34"}},
    {"DataBytesOf128AndMoreWarn",
     "00 90 80 40 | 00 90 3C 90 | 00 B0 07 80 | 00 C0 80",
     0,
     {"warning: invalid note value used", "noteon 0 128 64", "warning: invalid note velocity used", "noteon 0 60 144",
      "warning: invalid control value used", "volume 0 128", "warning: invalid program used", "program 0 128"}},
    {"SystemMessages",
     "00 F2 01 02 | 00 F3 05 | 00 F6 | 00 F8 | 00 FA | 00 FB | 00 FC | 00 FE",
     0,
     {"songposition 257", "songselect 5", "tunerequest", "timingclock", "start", "continueplay", "stop",
      "activesensing"}},
    {"SystemMessagesRaw",
     "00 F2 01 02 | 00 F3 05 | 00 F6 | 00 FE",
     MidiFile::rawsystem,
     {"rawevent F2 2 01 02", "rawevent F3 1 05", "rawevent F6 0", "rawevent FE 0"}},
    {"SystemMessageKeepsRunningStatus",
     "00 90 3C 40 | 00 F8 | 00 3E 40",
     0,
     {"noteon 0 60 64", "timingclock", "noteon 0 62 64"}},
    {"DataByteWithoutRunningStatus", "00 3C 40", 0, {"error: illegal midi command 3C"}, false},
    {"DataByteAfterOnlySystemMessages",
     "00 F8 | 00 3C 40",
     0,
     {"timingclock", "error: illegal midi command 3C"},
     false},
    {"UndefinedF1", "00 F1 00", 0, {"error: unexpected command byte F1"}, false},
    {"UndefinedF4", "00 F4", 0, {"error: unexpected command byte F4"}, false},
    {"UndefinedF5", "00 F5", 0, {"error: unexpected command byte F5"}, false},
    {"UndefinedF9", "00 F9", 0, {"error: unexpected command byte F9"}, false},
    {"UndefinedFD", "00 FD", 0, {"error: unexpected command byte FD"}, false},
    {"GmOn", "00 F0 05 7E 7F 09 01 F7 | 00 FF 2F 00", 0, {"gmon", "endoftrack"}},
    {"GmOnWithWrongLength", "00 F0 06 7E 7F 09 01 F7 | 00 FF 2F 00", 0, {"gmon", "endoftrack"}},
    {"GmOnWithoutLength", "00 F0 7E 7F 09 01 F7 | 00 FF 2F 00", 0, {"gmon", "endoftrack"}},
    {"SysexWithoutEnd", "00 F0 43 12 00", 0, {"error: end of sysex not found"}, false},
    {"GsResetOtherDevice", "00 F0 0A 41 13 42 12 40 00 7F 00 41 F7", 0, {"gsreset"}},
    {"GsOff", "00 F0 0A 41 10 42 12 40 00 7F 7F 42 F7", 0, {"gsoff"}},
    {"XgOnOtherDevice", "00 F0 08 43 15 4C 00 00 7E 00 F7", 0, {"xgon"}},
    {"GmOnDeviceNumberIsExact", "00 F0 05 7E 70 09 01 F7", 0, {"sysex 5 7E 70 09 01 F7"}},
    {"OtherSysex", "00 F0 03 43 10 F7", 0, {"sysex 3 43 10 F7"}},
    {"SysexWithWrongLengthKeepsItsBytes", "00 F0 09 43 10 F7 | 00 FF 2F 00", 0, {"sysex 4 09 43 10 F7", "endoftrack"}},
    {"EscapeStatusF7", "00 F7 03 43 10 F7", 0, {"sysex 3 43 10 F7"}},
    {"RawSysex", "00 F0 05 7E 7F 09 01 F7", MidiFile::rawsysex, {"sysex 5 7E 7F 09 01 F7"}},
    {"RawSysexRawSystem",
     "00 F0 05 7E 7F 09 01 F7",
     MidiFile::rawsysex | MidiFile::rawsystem,
     {"rawevent F0 5 7E 7F 09 01 F7"}},
    {"RawSystemAloneStillKnowsSysex", "00 F0 05 7E 7F 09 01 F7", MidiFile::rawsystem, {"gmon"}},
    {"MetaEvents",
     "00 FF 00 02 01 02 | 00 FF 00 00 | 00 FF 03 03 41 62 63 | 00 FF 07 00 | 00 FF 0A 01 5A | "
     "00 FF 20 01 05 | 00 FF 20 02 05 06 | 00 FF 21 01 02 | 00 FF 7F 03 00 00 41",
     0,
     {"sequencenumber 258", "meta 0 0", "text 3 trackname \"Abc\"", "text 7 cuepoint \"\"", "text 10 - \"Z\"",
      "channelprefix 5", "meta 32 2 05 06", "port 2", "meta 127 3 00 00 41"}},
    {"TextNames",
     "00 FF 01 01 61 | 00 FF 02 01 62 | 00 FF 03 01 63 | 00 FF 04 01 64 | 00 FF 05 01 65 | 00 FF 06 01 66 | "
     "00 FF 07 01 67 | 00 FF 08 01 68 | 00 FF 0F 01 69",
     0,
     {"text 1 text \"a\"", "text 2 copyright \"b\"", "text 3 trackname \"c\"", "text 4 instrument \"d\"",
      "text 5 lyric \"e\"", "text 6 marker \"f\"", "text 7 cuepoint \"g\"", "text 8 - \"h\"", "text 15 - \"i\""}},
    {"TempoEvents",
     "00 FF 51 03 07 A1 20 | 00 FF 51 04 07 A1 20 99 | 00 FF 51 02 07 A1",
     0,
     {"tempo 500000", "tempo 500000", "meta 81 2 07 A1"}},
    {"SmpteOffset",
     "00 FF 54 05 61 02 03 04 05 | 00 FF 54 04 61 02 03 04",
     0,
     {"smpteoffset 3 1 2 3 4 5", "meta 84 4 61 02 03 04"}},
    {"TimeSignatures",
     "00 FF 58 04 06 03 18 08 | 00 FF 58 04 03 00 18 08 | 00 FF 58 04 04 1F 18 08 | 00 FF 58 03 04 02 18",
     0,
     {"timesignature 6 8 24 8", "timesignature 3 1 24 8", "meta 88 4 04 1F 18 08", "meta 88 3 04 02 18"}},
    {"KeySignatures",
     "00 FF 59 02 FD 01 | 00 FF 59 02 07 00 | 00 FF 59 02 08 00 | 00 FF 59 02 00 02 | 00 FF 59 01 00",
     0,
     {"keysignature -3 1", "keysignature 7 0", "meta 89 2 08 00", "meta 89 2 00 02", "meta 89 1 00"}},
    {"RawMeta",
     "00 FF 03 01 41 | 00 FF 51 03 07 A1 20 | 00 FF 2F 00",
     MidiFile::rawmeta,
     {"meta 3 1 41", "meta 81 3 07 A1 20", "endoftrack"}},
    {"RawSystemMeta",
     "00 FF 03 01 41 | 00 FF 2F 00",
     MidiFile::rawsystem,
     {"rawevent FF 3 03 01 41", "rawevent FF 2 2F 00"}},
    {"GarbageAfterEndOfTrackAfterNote",
     "00 90 3C 40 | 00 FF 2F 00 | 00 00 00",
     0,
     {"noteon 0 60 64", "warning: 3 bytes garbage at end of track 1", "endoftrack", "noteoff 0 0 0"}},
    {"GarbageAfterEndOfTrackAfterMeta",
     "00 FF 01 01 41 | 00 FF 2F 00 | 00 00 00",
     0,
     {"text 1 text \"A\"", "warning: 3 bytes garbage at end of track 1", "endoftrack",
      "error: illegal midi command 00"},
     false},
    {"RawNotes",
     "00 90 3C 40 | 00 80 3C 00 | 00 B0 07 64",
     MidiFile::rawnotes,
     {"rawevent 90 2 3C 40", "rawevent 80 2 3C 00", "volume 0 100"}},
    {"RawPolyAftertouch",
     "00 A0 3C 10 | 00 90 3C 40",
     MidiFile::rawpolyaftertouch,
     {"rawevent A0 2 3C 10", "noteon 0 60 64"}},
    {"RawControl", "00 B0 07 64 | 00 C0 05", MidiFile::rawcontrol, {"rawevent B0 2 07 64", "program 0 5"}},
    {"RawProgram", "00 C0 05 | 00 D0 05", MidiFile::rawprogram, {"rawevent C0 1 05", "channelpressure 0 5"}},
    {"RawChannelPressure",
     "00 D0 05 | 00 E0 00 40",
     MidiFile::rawchannelpressure,
     {"rawevent D0 1 05", "pitchbend 0 8192"}},
    {"RawPitchBend",
     "00 E0 00 40 | 00 A0 3C 10",
     MidiFile::rawpitchbend,
     {"rawevent E0 2 00 40", "polyaftertouch 0 60 16"}},
    {"GenericControl",
     "00 B0 07 64 | 00 B0 65 00 | 00 B0 64 00 | 00 B0 06 0C",
     MidiFile::genericcontrol,
     {"control 0 7 100", "control 0 101 0", "control 0 100 0", "control 0 6 12"}},
    {"RawControlBeatsGenericControl",
     "00 B0 07 64",
     MidiFile::rawcontrol | MidiFile::genericcontrol,
     {"rawevent B0 2 07 64"}},
    {"MetaRunningPastEndOfFile", "00 FF 01 7F 41 42", 0, {"error: unexpected end of file"}, false},
};

// The row's name becomes part of the test's name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(MidiFile, EventDecoding, ::testing::ValuesIn(eventcases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(MidiFile, ControllerCallbacksByNumber) {
    // A name with a space is a controller without a callback of its own: it stands for the general
    // control callback and already holds channel and number. Plain names get the channel appended
    // below.
    const std::pair<int, const char*> controllers[] = {
        {0, "bankselect"}, {1, "modulation"}, {2, "breath"},      {4, "foot"},           {5, "portamentotime"},
        {6, "dataentry"},  {7, "volume"},     {10, "pan"},        {11, "expression"},    {32, "bankselectlsb"},
        {64, "sustain"},   {91, "reverb"},    {93, "chorus"},     {96, "dataincrement"}, {97, "datadecrement"},
        {100, "rpnlsb"},   {101, "rpnmsb"},   {3, "control 4 3"}, {120, "control 4 120"}};
    for (const auto& [number, name] : controllers) {
        // Status B4 is a controller on channel 4, and the value 0x21 shows up as 33 in the
        // expected line.
        Bytes track = hex("00 B4") + Bytes{uint8_t(number), 0x21};
        ReadResult result = readsmf(smf({track}), 0, BufferedFile::readmode, false);
        std::string expected =
            std::string(name).find(' ') != std::string::npos ? std::string(name) + " 33" : std::string(name) + " 4 33";
        EXPECT_EQ(trackevents(result.log), Lines{expected}) << number;
    }
}

// Overrides only control and deltatime, as a filter that wants every controller in one place would.
class ControlOnlyReader : public MidiFile {
public:
    using MidiFile::MidiFile;
    Lines log;
    void control(int channel, int controller, int value) override {
        log.push_back("control " + std::to_string(channel) + " " + std::to_string(controller) + " " +
                      std::to_string(value));
    }
    void deltatime(uint32_t units) override { log.push_back("delta " + std::to_string(units)); }
};

// Named callbacks such as volume or pan aren't overridden here, so their defaults must hand the
// change on to control(). A default that merely did nothing would lose a line.
TEST(MidiFile, ControllerDefaultsReachControl) {
    std::string path = scratchpath();
    writefile(path, smf({hex("00 B1 07 64 | 10 B1 0A 40 | 00 B1 40 7F | 00 B1 65 00 | 00 B1 64 00 | 00 B1 06 02 | "
                             "05 B1 61 01")}));
    ControlOnlyReader reader(path.c_str());
    ASSERT_TRUE(reader.read());
    // The pitch-bend-range sequence comes back as its three control changes with their zero delta times.
    EXPECT_EQ(reader.log, (Lines{"delta 0", "control 1 7 100", "delta 16", "control 1 10 64", "delta 0",
                                 "control 1 64 127", "delta 0", "control 1 101 0", "delta 0", "control 1 100 0",
                                 "delta 0", "control 1 6 2", "delta 5", "control 1 97 1"}));
}

TEST(MidiFile, WholeFileCallbackOrder) {
    // Track 1 has no channel message, so its scan gives -1, while track 2 uses channel 9
    // throughout. The delta 83 00 is 3*128 = 384. The lengths 12 and 11 in the starttrack lines
    // count the bytes written here.
    Bytes file = smf({hex("00 FF 51 03 07 A1 20 | 83 00 FF 2F 00"), hex("00 C9 10 | 60 99 24 64 | 00 FF 2F 00")});
    std::string path = scratchpath();
    writefile(path, file);
    RecordingReader reader(path.c_str());
    reader.progresses = true;
    ASSERT_TRUE(reader.read());
    Lines withoutprogress;
    Lines progress;
    // Progress calls fall between the others at places that depend on the reading, so they are
    // sorted out first; otherwise the exact order couldn't be compared.
    for (const std::string& line : reader.log) {
        (line.rfind("progress", 0) == 0 ? progress : withoutprogress).push_back(line);
    }
    EXPECT_EQ(withoutprogress,
              (Lines{"header 1 2 192", "starttrack 1 12 -1", "delta 0", "tempo 500000", "delta 384", "endoftrack",
                     "endtrack 1", "starttrack 2 11 9", "delta 0", "program 9 16", "delta 96", "noteon 9 36 100",
                     "delta 0", "endoftrack", "endtrack 2", "endoffile"}));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), "progress 100");
    for (size_t i = 1; i < progress.size(); ++i) {
        // Skips the nine characters of "progress " and compares the numbers. They must grow
        // strictly, so a value isn't reported twice.
        EXPECT_LT(std::stoi(progress[i - 1].substr(9)), std::stoi(progress[i].substr(9)));
    }
}

TEST(MidiFile, HeaderVariants) {
    Bytes track = mtrk(hex("00 90 3C 40 | 00 FF 2F 00"));
    struct Case {
        const char* name;
        Bytes file;
        bool ok;
        Lines expected;  // the log up to the first track's start, or the error
    };
    // A header longer than 6 bytes is accepted and its extra bytes are skipped; a shorter one, or
    // a length with its top bit set, is refused. Format 2 passes and format 3 doesn't. The
    // division comes through as an unsigned number even with bit 15 set: E728 is 59176. In the row
    // with format 0 and two tracks the warning comes before the header callback.
    const Case cases[] = {
        {"prefix of 128 bytes", Bytes(128, 0x55) + mthd(1, 1, 96) + track, true, {"header 1 1 96"}},
        {"header length 8", chunk("MThd", hex("00 01 00 01 00 60 AA BB")) + track, true, {"header 1 1 96"}},
        {"header length 5", chunk("MThd", hex("00 01 00 01 00")) + track, false, {"error: illegal midi header"}},
        {"header length negative",
         hex("4D 54 68 64 80 00 00 06 00 01 00 01 00 60") + track,
         false,
         {"error: illegal midi header"}},
        {"format 2", mthd(2, 1, 96) + track, true, {"header 2 1 96"}},
        {"format 3", mthd(3, 1, 96) + track, false, {"error: invalid midi version"}},
        {"format 0 with 2 tracks", mthd(0, 2, 96) + track + track, true, {"warning: wrong midi type", "header 0 2 96"}},
        {"no header", hex("4D 54 72 6B 00 00 00 00"), false, {"error: missing midi header MThd"}},
        {"empty file", Bytes{}, false, {"error: missing midi header MThd"}},
        {"truncated header", hex("4D 54 68 64 00 00 00 06 00 01 00"), false, {"error: unexpected end of file"}},
        {"division with bit 15", mthd(1, 1, 0xE728) + track, true, {"header 1 1 59176"}},
    };
    for (const Case& c : cases) {
        for (int mode : {BufferedFile::readmode, BufferedFile::readwhole}) {
            ReadResult result = readsmf(c.file, 0, mode);
            EXPECT_EQ(result.ok, c.ok) << c.name;
            Lines head;
            // Keeps only what the header causes. A row that fails has no starttrack line, so its
            // whole log is compared.
            for (const std::string& line : result.log) {
                if (line.rfind("starttrack", 0) == 0) {
                    break;
                }
                head.push_back(line);
            }
            EXPECT_EQ(head, c.expected) << c.name << " mode " << mode;
        }
    }
}

TEST(MidiFile, FormatZeroWithTwoTracksReadsBoth) {
    Bytes track = mtrk(hex("00 90 3C 40"));
    ReadResult result = readsmf(mthd(0, 2, 96) + track + track);
    ASSERT_TRUE(result.ok);
    // The second track must be there in full, since the warning about the format doesn't reduce
    // the number of tracks read.
    EXPECT_EQ(trackevents(result.log, 2), (Lines{"delta 0", "noteon 0 60 64"}));
}

TEST(MidiFile, HeaderSearchReach) {
    Bytes rest = mthd(1, 1, 96) + mtrk(hex("00 90 3C 40"));
    struct Case {
        size_t prefix;
        bool inwindow;  // found through the 1024-byte window
    };
    // 1021 and 1022 put the tag across the border of the first window; 2042 is beyond the second one.
    for (Case c : {Case{0, true}, Case{1021, true}, Case{1022, true}, Case{2041, true}, Case{2042, false}}) {
        // The limit fits two windows that overlap by three bytes, the most that a cut tag leaves
        // behind: the second one then covers 1021 to 2044. A tag at 2041 ends exactly at 2044,
        // while one at 2042 needs byte 2045.
        Bytes file = Bytes(c.prefix, 0x00) + rest;
        EXPECT_EQ(readsmf(file, 0, BufferedFile::readmode).ok, c.inwindow) << c.prefix;
        // With the whole file in memory the window sets no limit, so the last prefix is found too.
        EXPECT_TRUE(readsmf(file, 0, BufferedFile::readwhole).ok) << c.prefix;
    }
    ReadResult far = readsmf(Bytes(2042, 0x00) + rest, 0, BufferedFile::readmode);
    EXPECT_EQ(far.log, Lines{"error: missing midi header MThd"});
}

TEST(MidiFile, TrackChunkErrors) {
    struct Case {
        const char* name;
        Bytes file;
        Lines tail;  // last lines of the log
    };
    // The header announces two tracks and the first one is intact in each row, so the error must
    // come from the second.
    Bytes header = mthd(1, 2, 96);
    Bytes good = mtrk(hex("00 90 3C 40"));
    // A chunk length beyond the end of the file isn't refused in advance: the events that are
    // there are delivered, and the error comes when the bytes run out. The last two rows show how
    // far a cut event gets. With 00 90 3C the delta is complete and logged; with a lone 81 the
    // delta itself is unfinished, so starttrack is the last line before the error.
    const Case cases[] = {
        {"other chunk where track 2 is expected",
         header + good + chunk("XFIH", hex("00 90 3C 40")),
         {"endtrack 1", "error: missing midi track MTrk"}},
        {"track 2 missing", header + good, {"endtrack 1", "error: unexpected end of file"}},
        {"chunk longer than the file",
         header + good + hex("4D 54 72 6B 00 00 01 00 00 90 3C 40"),
         {"noteon 0 60 64", "error: unexpected end of file"}},
        {"chunk length beyond 2 GB",
         header + good + hex("4D 54 72 6B FF FF FF F0 00 90 3C 40"),
         {"noteon 0 60 64", "error: unexpected end of file"}},
        {"event cut by the end of the file",
         header + good + hex("4D 54 72 6B 00 00 00 03 00 90 3C"),
         {"delta 0", "error: unexpected end of file"}},
        {"delta cut by the end of the file",
         header + good + hex("4D 54 72 6B 00 00 00 03 81"),
         {"starttrack 2 3 -1", "error: unexpected end of file"}},
    };
    for (const Case& c : cases) {
        for (int mode : {BufferedFile::readmode, BufferedFile::readwhole}) {
            ReadResult result = readsmf(c.file, 0, mode);
            EXPECT_FALSE(result.ok) << c.name;
            // The range below starts that many lines before the end, so a shorter log must stop
            // the test here.
            ASSERT_GE(result.log.size(), c.tail.size()) << c.name;
            EXPECT_EQ(Lines(result.log.end() - long(c.tail.size()), result.log.end()), c.tail) << c.name;
        }
    }
}

TEST(MidiFile, BytesAfterLastTrackAndInsideChunkAreSkipped) {
    // The header announces one track, so the four bytes behind it aren't taken for a further chunk
    // and cause no error.
    Bytes file = mthd(1, 1, 96) + mtrk(hex("00 90 3C 40")) + hex("DE AD BE EF");
    ReadResult result = readsmf(file);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.log.back(), "endoffile");
}

TEST(MidiFile, LargePauseEndsTrack) {
    // 88 80 80 00 is 8 * 2^21 = 16777216 units, the smallest delta that counts as too large. It is
    // logged as largepause instead of a delta, and neither the event behind it nor the rest of the
    // track is delivered. Reading goes on with track 2.
    Bytes file = smf({hex("00 90 3C 40 | 88 80 80 00 80 3C 40 | 00 90 3E 40"), hex("00 91 3C 40")});
    ReadResult result = readsmf(file);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(trackevents(result.log, 1), (Lines{"delta 0", "noteon 0 60 64", "largepause 16777216"}));
    EXPECT_EQ(trackevents(result.log, 2), (Lines{"delta 0", "noteon 1 60 64"}));
    // Just below the limit the delta is passed on
    ReadResult below = readsmf(smf({hex("87 FF FF 7F 80 3C 40")}), 0, BufferedFile::readmode);
    // (at 192 units per beat and the default tempo that is hours, so the millisecond rule ends the track)
    EXPECT_EQ(trackevents(below.log), (Lines{"delta 16777215", "largepause 16777215", "noteoff 0 60 64"}));
}

TEST(MidiFile, DefaultLargePauseWarns) {
    // Leaves largepause as it is in the base class, so the warning in the log can only come from
    // its default.
    class Reader : public MidiFile {
    public:
        using MidiFile::MidiFile;
        Lines log;
        void warning(const char* message) override { log.push_back(message); }
        void endtrack(int track) override { log.push_back("endtrack " + std::to_string(track)); }
    };
    std::string path = scratchpath();
    writefile(path, smf({hex("88 80 80 00 90 3C 40")}));
    Reader reader(path.c_str());
    EXPECT_TRUE(reader.read());
    EXPECT_EQ(reader.log, (Lines{"Unrealistic large pause found", "endtrack 1"}));
}

TEST(MidiFile, ChannelScan) {
    struct Case {
        const char* track;
        // The expected last number of starttrack: the channel if the track uses just one, -1 if
        // none was found and -2 if there are several.
        int channel;
    };
    // Meta, system exclusive and system messages are stepped over without counting as a channel.
    // In the second row the bytes 3C 00 continue status 93 and B3 is on the same channel, so the
    // result stays 3. Where the walk has to stop early, the channel 1 behind that point isn't seen
    // and the result is -1.
    const Case cases[] = {
        {"00 FF 03 01 41 | 00 FF 2F 00", -1},
        {"00 93 3C 40 | 00 3C 00 | 00 B3 07 64", 3},
        {"00 FF 03 01 41 | 00 F0 03 43 10 F7 | 00 F8 | 00 F2 01 02 | 00 C7 01 | 00 D7 01", 7},
        {"00 90 3C 40 | 00 91 3C 40", -2},
        {"00 F1 | 00 91 3C 40", -1},           // the walk stops at an undefined status
        {"00 3C 40 | 00 91 3C 40", -1},        // and at a data byte without running status
        {"00 F0 43 10 00 | 00 91 3C 40", -1},  // and at a system exclusive without end
        {"00 FF 01 02 41 42 | 00 9F 3C 40 | 00 FF 2F 00", 15},
    };
    for (const Case& c : cases) {
        ReadResult result = readsmf(smf({hex(c.track)}), 0, BufferedFile::readmode);
        Bytes track = hex(c.track);
        // Entry 0 of the log is the header and entry 1 the first starttrack. at() throws if the
        // log is shorter, which fails the test instead of reading beyond its end.
        std::string expected = "starttrack 1 " + std::to_string(track.size()) + " " + std::to_string(c.channel);
        EXPECT_EQ(result.log.at(1), expected) << c.track;
    }
    // Under headeronly no scan is made and no event is read.
    ReadResult headeronly = readsmf(smf({hex("00 93 3C 40"), hex("00 94 3C 40")}), MidiFile::headeronly);
    EXPECT_TRUE(headeronly.ok);
    EXPECT_EQ(headeronly.log, (Lines{"header 1 2 192", "starttrack 1 4 -1", "endtrack 1", "starttrack 2 4 -1",
                                     "endtrack 2", "endoffile"}));
    // Under nochannelscan no scan is made, and the events are read as ever.
    for (int mode : {BufferedFile::readmode, BufferedFile::readwhole}) {
        const Bytes file = smf({hex("00 93 3C 40"), hex("00 94 3C 40")});
        ReadResult scanned = readsmf(file, 0, mode);
        ReadResult unscanned = readsmf(file, MidiFile::nochannelscan, mode);
        EXPECT_TRUE(unscanned.ok);
        ASSERT_EQ(unscanned.log.size(), scanned.log.size());
        // Both logs must agree line by line, except that a starttrack line has its last word
        // replaced: "starttrack 1 4 3" becomes "starttrack 1 4 -1".
        for (size_t i = 0; i < scanned.log.size(); ++i) {
            if (scanned.log[i].rfind("starttrack", 0) == 0)
                EXPECT_EQ(unscanned.log[i], scanned.log[i].substr(0, scanned.log[i].rfind(' ')) + " -1");
            else
                EXPECT_EQ(unscanned.log[i], scanned.log[i]);
        }
        // Shows that the scan did find a channel; without this the loop above would also pass if
        // both reads had left it out.
        EXPECT_EQ(scanned.log.at(1), "starttrack 1 4 3");
    }
}

TEST(MidiFile, ChannelScanSeesOnlyTheFirstWindow) {
    // 400 notes on channel 2, then one on channel 5 beyond the first 1024 bytes of the chunk.
    Bytes track;
    // 400 notes of 4 bytes fill 1600 bytes, so the last event starts well outside the window.
    // Through the window the track looks like channel 2 alone; from memory both channels are seen
    // and the result is -2.
    for (int i = 0; i < 400; ++i) {
        track = track + hex("00 92 3C 40");
    }
    track = track + hex("00 95 3C 40");
    ReadResult window = readsmf(smf({track}), 0, BufferedFile::readmode, false);
    ReadResult whole = readsmf(smf({track}), 0, BufferedFile::readwhole, false);
    EXPECT_EQ(window.log.at(1), "starttrack 1 1604 2");
    EXPECT_EQ(whole.log.at(1), "starttrack 1 1604 -2");
}

// Events straddling the 1024-byte window borders read the same as from the whole file.
TEST(MidiFile, WindowRefillsAcrossBorders) {
    Bytes track;
    Lines expected;
    // Notes alone would keep every event at a multiple of 4 bytes, and the borders would always
    // cut at the same place. The text event of 9 bytes shifts everything behind it, so different
    // parts of events come to lie across a border. i % 100 keeps the key a valid data byte.
    for (int i = 0; track.size() < 3500; ++i) {
        int note = i % 100;
        track = track + Bytes{0x00, 0x90, uint8_t(note), 0x40};
        expected.push_back("noteon 0 " + std::to_string(note) + " 64");
        if (i % 37 == 0) {
            track = track + hex("00 FF 01 05 61 62 63 64 65");
            expected.push_back("text 1 text \"abcde\"");
        }
        if (i % 53 == 0) {
            track = track + hex("00 F0 05 7E 7F 09 01 F7");
            expected.push_back("gmon");
        }
    }
    for (int mode : {BufferedFile::readmode, BufferedFile::readwhole}) {
        ReadResult result = readsmf(smf({track}), 0, mode, false);
        ASSERT_TRUE(result.ok) << mode;
        EXPECT_EQ(trackevents(result.log), expected) << mode;
    }
}

TEST(MidiFile, LargeSysexAndMetaReportedByOffset) {
    Bytes payload(1500, 0x11);
    // 8B 5D is 11*128 + 93 = 1501, which counts the 1500 payload bytes and the closing F7. Both
    // events are larger than the window, so in readmode their bytes can't be handed over in one
    // piece.
    Bytes sysex = hex("00 F0 8B 5D") + payload + hex("F7");  // declared length 1501
    Bytes meta = hex("00 FF 01 8B 5C") + payload;            // text of 1500 bytes
    Bytes file = smf({sysex + meta + hex("00 90 3C 40")});
    // 14 bytes of file header, 8 of chunk header, then delta, F0 and two length bytes: the data
    // starts at 26.
    int32_t sysexdata = 14 + 8 + 4;  // after F0 and the two length bytes
    // Behind the 1501 bytes come five more, delta, FF, type and two length bytes, so the text
    // starts at 1532.
    int32_t metadata = sysexdata + 1501 + 5;
    ReadResult window = readsmf(file, 0, BufferedFile::readmode, false);
    ASSERT_TRUE(window.ok);
    EXPECT_EQ(trackevents(window.log), (Lines{"largesysex " + std::to_string(sysexdata) + " 1501",
                                              "largemeta 1 " + std::to_string(metadata) + " 1500", "noteon 0 60 64"}));
    // Raw events start right after the status byte. For the meta event this includes the type and
    // the length field, hence an offset 3 lower and 1503 bytes instead of 1500.
    ReadResult raw = readsmf(file, MidiFile::rawsystem, BufferedFile::readmode, false);
    EXPECT_EQ(trackevents(raw.log),
              (Lines{"rawlargeevent F0 " + std::to_string(sysexdata) + " 1501",
                     "rawlargeevent FF " + std::to_string(metadata - 3) + " 1503", "noteon 0 60 64"}));
    ReadResult whole = readsmf(file, 0, BufferedFile::readwhole, false);
    ASSERT_TRUE(whole.ok);
    // With the file in memory nothing is too large, and the same two events arrive through the
    // ordinary callbacks. Only their beginnings are compared, as the payload would make very long
    // lines.
    Lines events = trackevents(whole.log);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].substr(0, 11), "sysex 1501 ");
    EXPECT_EQ(events[1].substr(0, 13), "text 1 text \"");
    EXPECT_EQ(events[2], "noteon 0 60 64");
}

TEST(MidiFile, LargeSysexWithoutLengthFieldIsFoundByItsEnd) {
    Bytes payload(1300, 0x22);
    // Taken as a length, the first 22 would mean 34 bytes, but no F7 stands at that distance. The
    // event therefore reaches to the F7 that does follow: its data starts at 14 + 8 + 2 = 24,
    // directly after F0, and has 1300 + 1 bytes.
    Bytes file = smf({hex("00 F0") + payload + hex("F7 00 90 3C 40")});
    ReadResult window = readsmf(file, 0, BufferedFile::readmode, false);
    ASSERT_TRUE(window.ok);
    EXPECT_EQ(trackevents(window.log), (Lines{"largesysex 24 1301", "noteon 0 60 64"}));
}

template <class Base>
class MsReaderOf : public Base {
public:
    using Base::Base;
    using Base::mstime;
    // One entry per note on and a last one from endtrack, so the vector is one longer than the
    // number of notes.
    std::vector<uint32_t> times;
    Lines log;
    void noteon(int, int, int) override { times.push_back(mstime); }
    void endtrack(int) override { times.push_back(mstime); }
    void largepause(uint32_t units) override { log.push_back("largepause " + std::to_string(units)); }
};
using MsReader = MsReaderOf<MidiFile>;

TEST(MidiFile, MillisecondsFollowTempo) {
    struct Case {
        const char* name;
        int division;
        const char* track;
        std::vector<uint32_t> expected;
    };
    // At 96 units per beat, 60 is one beat. The third row reaches 500 with the default tempo, then
    // a beat of 250000 microseconds adds 250, and the track's end repeats 750. A division of 0
    // would mean dividing by zero, so there the clock has to stand still.
    const Case cases[] = {
        {"one beat at the default tempo", 192, "81 40 90 3C 40", {500, 500}},
        {"tempo event", 192, "00 FF 51 03 07 A1 20 | 81 40 90 3C 40", {500, 500}},
        {"tempo change", 96, "60 90 3C 40 | 00 FF 51 03 03 D0 90 | 60 90 3C 40", {500, 750, 750}},
        {"division of 0 counts nothing", 0, "60 90 3C 40", {0, 0}},
    };
    for (const Case& c : cases) {
        std::string path = scratchpath();
        writefile(path, smf({hex(c.track)}, c.division));
        MsReader reader(path.c_str());
        ASSERT_TRUE(reader.read()) << c.name;
        EXPECT_EQ(reader.times, c.expected) << c.name;
    }
}

TEST(MidiFile, MillisecondsAreExactOverManyDeltas) {
    // Tempos and divisions that leave a remainder at every step, the largest division among them, so
    // that the remainder outgrows 32 bits; each read through the window directly and through peek().
    struct Case {
        uint32_t tempo;
        int division;
    };
    const Case cases[] = {{333333, 96}, {500000, 480}, {999999, 30}, {0xFFFFFF, 0x7FFF}, {1, 1}, {0, 960}};
    const uint32_t deltas[] = {1, 7, 95, 96, 97, 998, 999, 1000, 12345, 3, 0, 65535, 500, 1, 999};
    for (const Case& c : cases) {
        Bytes track = hex("00 FF 51 03") + Bytes{uint8_t(c.tempo >> 16), uint8_t(c.tempo >> 8), uint8_t(c.tempo)};
        for (uint32_t delta : deltas) {
            Bytes quantity;
            // Writes a variable-length quantity, the highest seven bits first. Leading zero groups
            // are left out, and each byte except the last has bit 7 set: 12345 is 96*128 + 57 and
            // becomes E0 39. Starting at shift 14 gives room for 21 bits, enough for the largest
            // delta here, 65535.
            for (int shift = 14; shift > 0; shift -= 7) {
                if ((delta >> shift) != 0 || !quantity.empty()) {
                    quantity.push_back(uint8_t(((delta >> shift) & 0x7F) | 0x80));
                }
            }
            quantity.push_back(uint8_t(delta & 0x7F));
            track = track + quantity + hex("90 3C 40");
        }
        std::string path = scratchpath();
        writefile(path, smf({track}, c.division));
        // Generic, as the two readers have different types. A failed ASSERT leaves only this
        // lambda, so the other reader is still checked.
        auto check = [&](auto& reader, bool direct) {
            ASSERT_TRUE(reader.read());
            ASSERT_EQ(reader.times.size(), std::size(deltas) + 1);
            uint64_t units = 0;
            for (size_t i = 0; i < std::size(deltas); ++i) {
                units += deltas[i];
                // Computed from the total of units, so the rounding of single deltas can't add up.
                // With tempo 333333 and division 96 the first three deltas make 103 units, which
                // is 357 ms; rounding each delta down would give 3 + 24 + 329 = 356. The product
                // needs 64 bits.
                EXPECT_EQ(reader.times[i], uint32_t(units * c.tempo / (uint64_t(c.division) * 1000)))
                    << c.tempo << "/" << c.division << " " << i << (direct ? " direct" : "");
            }
        };
        MsReader hooked(path.c_str());
        check(hooked, false);
        MsReaderOf<DirectDecoding<MidiFile>> direct(path.c_str());
        check(direct, true);
    }
}

TEST(MidiFile, TrackTimeSaturates) {
    // With a division of 0 no millisecond rule ends the track; 300 pauses just below the limit
    // exceed what 32 bits hold.
    class TimeReader : public MidiFile {
    public:
        using MidiFile::MidiFile;
        std::vector<uint32_t> times;
        void noteon(int, int, int) override { times.push_back(time); }
    };
    Bytes track;
    // 300 * 16777215 is 5033164500, more than the 4294967295 that 32 bits hold.
    for (int i = 0; i < 300; ++i) {
        track = track + hex("87 FF FF 7F 90 3C 40");
    }
    std::string path = scratchpath();
    writefile(path, smf({track}, 0));
    TimeReader reader(path.c_str());
    ASSERT_TRUE(reader.read());
    ASSERT_EQ(reader.times.size(), 300u);
    EXPECT_EQ(reader.times[0], 0xFFFFFFu);
    // A time that wrapped around would become smaller than the one before it, so this check
    // separates stopping at the maximum from overflowing.
    for (size_t i = 1; i < reader.times.size(); ++i) {
        EXPECT_LE(reader.times[i - 1], reader.times[i]) << i;
    }
    EXPECT_EQ(reader.times.back(), 0xFFFFFFFFu);
}

TEST(MidiFile, PauseOfAboutAnHourEndsTrack) {
    // 16.7 s per beat at one unit per beat: 1000 units are hours.
    std::string path = scratchpath();
    // 87 68 is 7*128 + 104 = 1000 units, far below the limit of 2^24, so only the rule on time can
    // end this track: 1000 beats of 16.7 s are more than four hours.
    writefile(path, smf({hex("00 FF 51 03 FF FF FF | 87 68 90 3C 40 | 00 90 3E 40")}, 1));
    MsReader reader(path.c_str());
    ASSERT_TRUE(reader.read());
    EXPECT_EQ(reader.log, Lines{"largepause 1000"});
    // The event after the pause is still reported; the rest of the track is skipped.
    EXPECT_EQ(reader.times, (std::vector<uint32_t>{1000u * 16777u, 1000u * 16777u}));
}

TEST(MidiFile, ReadingPrimitives) {
    std::string path = scratchpath();
    // 21 bytes, used up piece by piece by the calls below. Each call starts where the one before
    // it stopped, so their order can't be changed.
    writefile(path, hex("01 02 03 04 05 06 07 08 09 | 7F | 81 00 | FF FF FF 7F | FF FF FF FF | 83"));
    RecordingReader reader(path.c_str());
    EXPECT_EQ(reader.readword(), 0x0102u);
    EXPECT_EQ(reader.readtriple(), 0x030405u);
    EXPECT_EQ(reader.readlong(), 0x06070809u);
    EXPECT_EQ(reader.readvarlen(), 0x7Fu);
    EXPECT_EQ(reader.varlenbytes, 1);
    EXPECT_EQ(reader.readvarlen(), 0x80u);
    EXPECT_EQ(reader.varlenbytes, 2);
    EXPECT_EQ(reader.readvarlen(), 0x0FFFFFFFu);
    EXPECT_EQ(reader.readvarlen(), 0x0FFFFFFFu);  // the 4th byte ends the quantity even with bit 7 set
    EXPECT_EQ(reader.varlenbytes, 4);
    EXPECT_TRUE(reader.log.empty());
    // 83 has bit 7 set and asks for another byte that isn't there. The result is 0, which is also
    // a valid quantity, so failed has to be checked to tell the two apart.
    EXPECT_EQ(reader.readvarlen(), 0u);  // 83 and then the end of the file
    EXPECT_TRUE(reader.failed);
    EXPECT_EQ(reader.log, Lines{"error: unexpected end of file"});

    reader.log.clear();
    // The failure isn't cleared by seeking, so the test resets it by hand before it goes on.
    reader.failed = false;
    reader.seek(0);
    // A negative position is ignored and the reader stays at 0.
    reader.seek(-5);
    EXPECT_EQ(reader.position, 0);
    // Skipping beyond the end is refused and doesn't move the position. That is why the next skip
    // of 20 ends on the last of the 21 bytes, 83.
    EXPECT_FALSE(reader.skip(100));
    EXPECT_TRUE(reader.skip(20));
    EXPECT_EQ(reader.readbyte(), 0x83);
    // A request larger than the buffer gives a null pointer and a warning but doesn't count as a
    // failure, unlike reading past the end just below.
    EXPECT_EQ(reader.readbytes(2000), nullptr);
    EXPECT_EQ(reader.log, Lines{"warning: midi event larger than internal bufsize ignored"});
    EXPECT_FALSE(reader.failed);
    EXPECT_EQ(reader.readbyte(), -1);
    EXPECT_EQ(reader.log.back(), "error: unexpected end of file");
    EXPECT_TRUE(reader.failed);
    EXPECT_TRUE(reader.trackdone);

    // Without any buffer (after close) nothing can be read.
    reader.close();
    reader.log.clear();
    reader.seek(0);
    EXPECT_EQ(reader.readbytes(1), nullptr);
    EXPECT_EQ(reader.log, Lines{"error: out of memory"});
}

TEST(MidiFile, BorrowedStreamStaysOpen) {
    std::string path = scratchpath();
    writefile(path, smf({hex("00 90 3C 40")}));
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    {
        // The inner block ends the reader's life before the stream is used again. Only then do the
        // calls below show that its destructor has left a stream it was given open.
        RecordingReader reader(nullptr, stream, BufferedFile::readmode);
        EXPECT_TRUE(reader.read());
        EXPECT_EQ(trackevents(reader.log), (Lines{"delta 0", "noteon 0 60 64"}));
    }
    EXPECT_EQ(std::fseek(stream, 0, SEEK_SET), 0);
    EXPECT_EQ(std::fgetc(stream), 'M');
    EXPECT_EQ(std::fclose(stream), 0);
}

TEST(MidiFile, MissingFileReadsNothingWithoutMessage) {
    RecordingReader reader((scratchpath() + ".absent").c_str());
    EXPECT_EQ(reader.stream(), nullptr);
    // A missing file is told only by the null stream and the false result; the caller has to look
    // at them, since no error callback comes.
    EXPECT_FALSE(reader.read());
    EXPECT_TRUE(reader.log.empty());
}

// Every shortened or damaged copy of a rich file ends with true or with exactly one error, the last line,
// taken from the reader's own texts.
bool knownerror(const std::string& line) {
    const char* texts[] = {"error: missing midi header MThd", "error: illegal midi header",
                           "error: invalid midi version",     "error: missing midi track MTrk",
                           "error: unexpected end of file",   "error: end of sysex not found",
                           "error: illegal midi command ",    "error: unexpected command byte "};
    for (const char* text : texts) {
        // Compares the beginning only, because two of the texts are followed by the offending byte
        // in hex.
        if (line.rfind(text, 0) == 0) {
            return true;
        }
    }
    return false;
}

Bytes richfile() {
    // The first track has text, tempo, time and key signature and a GM reset, the second has the
    // channel messages, among them a note that relies on running status. Nothing follows the last
    // end-of-track event, so each byte is needed and any shortened copy must fail.
    return smf({hex("00 FF 03 04 53 6F 6E 67 | 00 FF 51 03 07 A1 20 | 00 FF 58 04 04 02 18 08 | 00 FF 59 02 00 00 | "
                    "00 F0 05 7E 7F 09 01 F7 | 83 00 FF 2F 00"),
                hex("00 C0 05 | 00 B0 07 64 | 00 B0 0A 40 | 00 90 3C 40 | 60 3C 00 | 00 E0 00 40 | "
                    "00 F0 03 43 10 F7 | 00 A0 3C 10 | 00 D0 20 | 00 FF 2F 00")});
}

TEST(MidiFile, TruncatedCopiesFailWithOneKnownError) {
    Bytes file = richfile();
    ReadResult full = readsmf(file, 0, BufferedFile::readmode);
    ASSERT_TRUE(full.ok);
    Lines fullevents;
    for (const std::string& line : full.log) {
        if (line.rfind("starttrack", 0) != 0) {
            fullevents.push_back(line);
        }
    }
    // Covers each length from the empty file to the one that lacks only the last byte.
    for (size_t size = 0; size < file.size(); ++size) {
        for (int mode : {BufferedFile::readmode, BufferedFile::readwhole}) {
            ReadResult cut = readsmf(Bytes(file.begin(), file.begin() + long(size)), 0, mode);
            ASSERT_FALSE(cut.ok) << size;
            ASSERT_FALSE(cut.log.empty()) << size;
            EXPECT_TRUE(knownerror(cut.log.back())) << size << ": " << cut.log.back();
            // What came before the error is what the whole file reports up to there (the channel scan
            // of starttrack sees fewer bytes, so those lines are left out).
            Lines before;
            for (size_t i = 0; i + 1 < cut.log.size(); ++i) {
                // An error is allowed only as the last line, so nothing may be reported after it
                // and no second one before it.
                EXPECT_FALSE(knownerror(cut.log[i])) << size;
                if (cut.log[i].rfind("starttrack", 0) != 0) {
                    before.push_back(cut.log[i]);
                }
            }
            // Checked first because the comparison below takes that many lines from the full log.
            ASSERT_LE(before.size(), fullevents.size()) << size;
            EXPECT_EQ(before, Lines(fullevents.begin(), fullevents.begin() + long(before.size()))) << size;
        }
    }
}

TEST(MidiFile, DamagedCopiesEndCleanly) {
    Bytes file = richfile();
    // Low and high data bytes along with status bytes of several kinds: note off, controller,
    // start and end of system exclusive, and meta. In a length or delta field, the values from 80
    // up also make the field longer.
    const uint8_t replacements[] = {0x00, 0x05, 0x7F, 0x80, 0xB0, 0xF0, 0xF7, 0xFF};
    for (size_t at = 0; at < file.size(); ++at) {
        for (uint8_t value : replacements) {
            Bytes damaged = file;
            // One byte is replaced at a time, in a fresh copy, so a failure message with position
            // and value names the whole difference.
            damaged[at] = value;
            for (int mode : {BufferedFile::readmode, BufferedFile::readwhole}) {
                ReadResult result = readsmf(damaged, 0, mode);
                int errors = 0;
                for (const std::string& line : result.log) {
                    errors += line.rfind("error: ", 0) == 0 ? 1 : 0;
                }
                // Either result is accepted, since a changed key or velocity leaves the file
                // readable. What has to hold is that the result and the log agree: success means
                // no error and endoffile at the end, failure means a single error as the last
                // line.
                if (result.ok) {
                    EXPECT_EQ(errors, 0) << at << " " << int(value);
                    EXPECT_EQ(result.log.back(), "endoffile") << at << " " << int(value);
                } else {
                    EXPECT_EQ(errors, 1) << at << " " << int(value);
                    EXPECT_TRUE(knownerror(result.log.back())) << at << " " << int(value);
                }
            }
        }
    }
}

}  // namespace
