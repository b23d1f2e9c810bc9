/*
 * Writes small MIDI files to scratch paths, reads them with MidiMergedReader and compares the
 * recorded callbacks with the expected lines. An event's line starts with its track and time, as
 * in "2@48 noteon 1 71 64", so one list shows both the content and the merged order: by time, and
 * by track number where times are equal. Lines for structure and delta times appear only after the
 * recorder's switches are set, which has to happen before reading. The last test needs no expected
 * lines, as it measures the merged reader against the sequential one on random files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "midi/MidiMergedReader.h"
#include "midi/support/MidiRecorder.h"
#include "midi/support/RandomSmf.h"
#include "midi/support/SmfBytes.h"

namespace {

using MergedRecorder = Recorder<MidiMergedReader>;
using SequentialRecorder = Recorder<MidiFile>;

std::string mergedfile(const std::string& name, const Bytes& bytes) {
    return scratchfile("merged_" + name + ".mid", bytes);
}

// The status byte is written every time, so a note depends on no running status. With a delta
// below 128 it takes 4 bytes, and two notes plus an end-of-track event make the 12 bytes seen in
// the starttrack lines below.
Bytes note(uint32_t delta, int channel, int key) {
    return catbytes({varlenbytes(delta), {uint8_t(0x90 | channel), uint8_t(key), 0x40}});
}

TEST(MidiMergedReader, InterleavesTracksByTimeWithOneDeltaPerPointInTime) {
    // Track 1 at 0 and 96, track 2 at 0 and 48; track 3 is empty; track 4 at 48 twice.
    Bytes file = smfbytes(1, 96,
                          {catbytes({note(0, 0, 60), note(96, 0, 61), endoftrackbytes()}),
                           catbytes({note(0, 1, 70), note(48, 1, 71), endoftrackbytes()}),
                           {},
                           catbytes({note(48, 3, 80), note(0, 3, 81), endoftrackbytes()})});
    MergedRecorder r(mergedfile("order", file).c_str(), nullptr, BufferedFile::readmode);
    r.structure = true;
    r.deltas = true;
    ASSERT_TRUE(r.read());
    // All tracks are announced before the first event, because merging needs the start of each of
    // them. Their channel is -1 even where only one channel is used. A delta counts from the
    // previous point in time, not from the track's previous event: track 1 waits 96 units, but its
    // note follows "delta 48" since time 48 came in between.
    const std::vector<std::string> expected = {
        "header 1 4 96",
        "starttrack 1 12 -1",
        "endtrack 1",
        "starttrack 2 12 -1",
        "endtrack 2",
        "starttrack 3 0 -1",
        "endtrack 3",
        "starttrack 4 12 -1",
        "endtrack 4",
        "delta 0",
        "1@0 noteon 0 60 64",
        "2@0 noteon 1 70 64",
        "delta 48",
        "2@48 noteon 1 71 64",
        "4@48 noteon 3 80 64",
        "4@48 noteon 3 81 64",
        "delta 48",
        "1@96 noteon 0 61 64",
        "endoffile",
    };
    EXPECT_EQ(r.lines, expected);
    EXPECT_TRUE(r.errors.empty());
    ASSERT_FALSE(r.progressvalues.empty());
    EXPECT_EQ(r.progressvalues.back(), 100);
    // Equal neighbours pass this check; only a step backwards fails it.
    EXPECT_TRUE(std::is_sorted(r.progressvalues.begin(), r.progressvalues.end()));
}

TEST(MidiMergedReader, KeepsRunningStatusPerTrackAndReadsPastEndOfTrack) {
    // Both tracks use running status while they alternate; track 1 has an event after its
    // end-of-track event, which is still read.
    Bytes t1 = {0x00, 0x91, 60, 1, 0x10, 61, 2, 0x00, 0xFF, 0x2F, 0x00, 0x10, 62, 3};
    // Deltas add up per track: this one has events at 8, 24 and 40, the other at 0, 16 and 32, so
    // the reader changes track after every event. The bytes 61 2 at time 16 are a note only if
    // status 91 of track 1 outlives the B2 that track 2 has read in the meantime.
    Bytes t2 = {0x08, 0xB2, 7, 100, 0x10, 0x92, 40, 5, 0x10, 41, 6, 0x00, 0xFF, 0x2F, 0x00};
    MergedRecorder r(mergedfile("running", smfbytes(1, 96, {t1, t2})).c_str(), nullptr, BufferedFile::readmode);
    ASSERT_TRUE(r.read());
    const std::vector<std::string> expected = {
        "1@0 noteon 1 60 1",  "2@8 control 2 7 100", "1@16 noteon 1 61 2",
        "2@24 noteon 2 40 5", "1@32 noteon 1 62 3",  "2@40 noteon 2 41 6",
    };
    EXPECT_EQ(r.lines, expected);
    // The three bytes are the delta 10 and the data 62 3 behind the end-of-track event. They bring
    // a warning, yet the note at 32 is delivered.
    EXPECT_EQ(r.warnings, std::vector<std::string>{"3 bytes garbage at end of track 1"});
}

TEST(MidiMergedReader, TimesMillisecondsWithTheTempoOfEveryTrackInTimeOrder) {
    // The tempo of track 1 governs track 2 as well: 192 units at 250000 are 250 ms.
    struct Probe : MidiMergedReader {
        using MidiMergedReader::MidiMergedReader;
        std::vector<std::pair<uint32_t, uint32_t>> seen;  // time, mstime
        void noteon(int, int, int) override { seen.emplace_back(time, mstime); }
        // The message itself doesn't matter here; a failed read shows in the result of read().
        void error(const char*) override {}
    };
    Bytes t1 = {0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90,        // 250000 at 0
                0x83, 0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  // 1000000 at 384
                0x00, 0xFF, 0x2F, 0x00};
    Bytes t2 = catbytes({note(192, 0, 1), note(192, 0, 2), note(192, 0, 3), endoftrackbytes()});
    Probe p(mergedfile("ms", smfbytes(1, 192, {t1, t2})).c_str(), nullptr, BufferedFile::readmode);
    ASSERT_TRUE(p.read());
    // Up to 384 a beat of 192 units lasts 250 ms, which gives 250 and 500. The tempo of 1000000
    // set at 384 applies only to what follows, so the last beat adds 1000 ms and ends at 1500.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{192, 250}, {384, 500}, {576, 1500}};
    EXPECT_EQ(p.seen, expected);
}

TEST(MidiMergedReader, FileWithoutTracksStillEnds) {
    MergedRecorder r(mergedfile("notracks", headerbytes(1, 0, 96)).c_str(), nullptr, BufferedFile::readmode);
    r.structure = true;
    // Takes the reading apart into its three calls. With no track there is no first event, so
    // step() returns false at once, and finish() still has to deliver endoffile and the progress
    // of 100.
    ASSERT_TRUE(r.prepare());
    EXPECT_FALSE(r.step());
    EXPECT_TRUE(r.finish());
    EXPECT_EQ(r.lines, (std::vector<std::string>{"header 1 0 96", "endoffile"}));
    EXPECT_EQ(r.progressvalues, std::vector<int>{100});
}

TEST(MidiMergedReader, FaultsAreReportedOnceAndFailTheRead) {
    const struct {
        const char* name;
        Bytes file;
        const char* error;
    } cases[] = {
        {"noheader", Bytes(40, 0x11), "missing midi header MThd"},
        {"badchunk", catbytes({headerbytes(1, 2, 96), chunkbytes("MTrk", endoftrackbytes()), chunkbytes("XXXX", {})}),
         "missing midi track MTrk"},
        {"truncated", catbytes({headerbytes(0, 1, 96), be32bytes(0x4D54726B), be32bytes(20), {0x00, 0x90, 60}}),
         "unexpected end of file"},
        {"datawithoutstatus", smfbytes(0, 96, {{0x00, 0x40, 0x40}}), "illegal midi command 40"},
        {"sysexwithoutend", smfbytes(0, 96, {{0x00, 0xF0, 0x43, 0x12, 0x00}}), "end of sysex not found"},
    };
    // Comparing the whole list of errors, not just its last entry, is what proves that a fault
    // isn't reported a second time while the read is being ended.
    for (const auto& c : cases) {
        MergedRecorder r(mergedfile(c.name, c.file).c_str(), nullptr, BufferedFile::readmode);
        EXPECT_FALSE(r.read()) << c.name;
        EXPECT_EQ(r.errors, std::vector<std::string>{c.error}) << c.name;
    }
    // Without a file there is nothing to report.
    MergedRecorder none(scratchpath("merged_absent.mid").c_str(), nullptr, BufferedFile::readmode);
    EXPECT_FALSE(none.read());
    EXPECT_TRUE(none.errors.empty());
}

TEST(MidiMergedReader, FormatWarningComesOnceFromTheRead) {
    // Format 0 allows a single track, and this file has two. That is worth a warning but doesn't
    // stop the read.
    Bytes file = smfbytes(0, 96, {endoftrackbytes(), endoftrackbytes()});
    MergedRecorder r(mergedfile("format0", file).c_str(), nullptr, BufferedFile::readmode);
    ASSERT_TRUE(r.read());
    EXPECT_EQ(r.warnings, std::vector<std::string>{"wrong midi type"});
}

TEST(MidiMergedReader, LargeDeltaInsideATrackIsReported) {
    // 30000 units per beat keep the pauses short in milliseconds, so only the unit counts are unusual.
    // A delta of 2^24 units is reported and reading goes on; when the step in time is that large as
    // well, it ends the reading after the events of that time, as it ends a track when read in order.
    Bytes pause = catbytes(
        {note(0, 0, 1), {0x88, 0x80, 0x80, 0x00, 0x90, 2, 0x40}, note(0, 0, 3), note(1, 0, 4), endoftrackbytes()});
    // The event at 5 splits the wait: the step from 5 to 16777216 is 16777211 units and so under
    // the limit of 2^24, which leaves one report for the delta alone. Without this track delta and
    // step are both 2^24 and the pause is reported twice. The report stands before the event at 5
    // because a track's next delta is read as soon as its current event is done.
    Bytes early = catbytes({note(5, 1, 9), endoftrackbytes()});
    const struct {
        const char* name;
        std::vector<Bytes> tracks;
        std::vector<std::string> lines;
    } cases[] = {
        {"largedelta",
         {pause, early},
         {"1@0 noteon 0 1 64", "largepause 16777216", "2@5 noteon 1 9 64", "1@16777216 noteon 0 2 64",
          "1@16777216 noteon 0 3 64", "1@16777217 noteon 0 4 64"}},
        {"largestep",
         {pause},
         {"1@0 noteon 0 1 64", "largepause 16777216", "largepause 16777216", "1@16777216 noteon 0 2 64"}},
    };
    for (const auto& c : cases) {
        MergedRecorder r(mergedfile(c.name, smfbytes(1, 30000, c.tracks)).c_str(), nullptr, BufferedFile::readmode);
        EXPECT_TRUE(r.read()) << c.name;
        EXPECT_EQ(r.lines, c.lines) << c.name;
        // Ties both channels together: each largepause line must have exactly one warning.
        EXPECT_EQ(r.warnings.size(), std::count(c.lines.begin(), c.lines.end(), "largepause 16777216")) << c.name;
    }
}

TEST(MidiMergedReader, TimesBeyondThirtyTwoBitsStayInOrder) {
    // 300 deltas of 0xFFFFFF units each (none unusual by itself) pass 2^32 units.
    Bytes t1;
    // The event of round i lies at (i + 1) * 16777215. Round 255 gives 4294967040, the last time
    // that fits into 32 bits; from round 256 on the reported time stays at 4294967295. The program
    // number i & 0x7F shows that the order still holds when the times no longer differ.
    for (int i = 0; i < 300; ++i) t1 = catbytes({t1, {0x87, 0xFF, 0xFF, 0x7F, 0xC0, uint8_t(i & 0x7F)}});
    Bytes t2 = catbytes({note(0, 1, 9), endoftrackbytes()});
    MergedRecorder r(mergedfile("wrap", smfbytes(1, 30000, {catbytes({t1, endoftrackbytes()}), t2})).c_str(), nullptr,
                     BufferedFile::readmode);
    ASSERT_TRUE(r.read());
    ASSERT_EQ(r.lines.size(), 301u);
    EXPECT_EQ(r.lines[0], "2@0 noteon 1 9 64");
    EXPECT_EQ(r.lines[256], "1@4294967040 program 0 127");
    EXPECT_EQ(r.lines[257], "1@4294967295 program 0 0");
    EXPECT_EQ(r.lines[300], "1@4294967295 program 0 43");
}

// For any readable file: each track delivers exactly what the sequential reader delivers, and the
// merged order is by time, then track.
TEST(MidiMergedReader, DeliversWhatTheSequentialReaderDeliversInTimeOrder) {
    // The seed alone determines which file is built, so the seed in a failure message is enough to
    // repeat the case.
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        std::string path = mergedfile("random" + std::to_string(seed), randomsmf(seed));
        SequentialRecorder sequential(path.c_str(), nullptr, BufferedFile::readmode);
        ASSERT_TRUE(sequential.read()) << "seed " << seed;
        MergedRecorder merged(path.c_str(), nullptr, BufferedFile::readmode);
        ASSERT_TRUE(merged.read()) << "seed " << seed;
        EXPECT_TRUE(merged.errors.empty()) << "seed " << seed;
        for (int t = 1; t <= merged.ntracks; ++t)
            ASSERT_EQ(merged.trackevents(t), sequential.trackevents(t)) << "seed " << seed << " track " << t;
        ASSERT_EQ(merged.lines.size(), sequential.lines.size()) << "seed " << seed;
        // Time comes first in the pair, so pairs compare by time and then by track: "3@96 ..."
        // becomes (96, 3). Equal keys are allowed, as a track may have several events at one time.
        auto key = [](const std::string& line) {
            unsigned track = 0, time = 0;
            std::sscanf(line.c_str(), "%u@%u", &track, &time);
            return std::make_pair(time, track);
        };
        for (size_t i = 1; i < merged.lines.size(); ++i)
            ASSERT_LE(key(merged.lines[i - 1]), key(merged.lines[i])) << "seed " << seed << " line " << i;
    }
}

}  // namespace
