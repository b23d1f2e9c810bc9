#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "midi/MidiCopier.h"
#include "midi/MidiWriter.h"
#include "midi/support/MidiRecorder.h"
#include "midi/support/RandomSmf.h"
#include "midi/support/SmfBytes.h"

namespace {

using SequentialRecorder = Recorder<MidiFile>;

// Copies in to out as the editing tools do; true when the read and every write succeeded.
bool copyfile(const std::string& in, const std::string& out, const std::function<void(MidiCopier&)>& setup = {}) {
    MidiCopier copier(in.c_str(), nullptr);
    if (copier.stream() == nullptr) return false;
    MidiWriter writer(out.c_str());
    if (setup) setup(copier);
    copier.setwriter(&writer);
    bool ok = copier.read();
    copier.clearwriter();
    copier.close();
    return writer.finish() && ok;
}

std::vector<std::string> record(const std::string& path, std::vector<std::string>* warnings = nullptr) {
    SequentialRecorder r(path.c_str(), nullptr, BufferedFile::readmode);
    EXPECT_TRUE(r.read()) << path;
    EXPECT_TRUE(r.errors.empty()) << path;
    if (warnings != nullptr) *warnings = r.warnings;
    return r.lines;
}

// The track chunks' bytes of a file, with their lengths checked.
std::vector<Bytes> trackchunks(const Bytes& file) {
    std::vector<Bytes> out;
    size_t at = 8 + ((size_t(file[4]) << 24) | (size_t(file[5]) << 16) | (size_t(file[6]) << 8) | file[7]);
    while (at + 8 <= file.size()) {
        size_t length =
            (size_t(file[at + 4]) << 24) | (size_t(file[at + 5]) << 16) | (size_t(file[at + 6]) << 8) | file[at + 7];
        EXPECT_EQ(std::string(file.begin() + long(at), file.begin() + long(at) + 4), "MTrk");
        EXPECT_LE(at + 8 + length, file.size());
        out.emplace_back(file.begin() + long(at) + 8, file.begin() + long(std::min(at + 8 + length, file.size())));
        at += 8 + length;
    }
    EXPECT_EQ(at, file.size());
    return out;
}

TEST(MidiCopier, ChannelMapDropsAndRenumbersChannelMessages) {
    Bytes t = {0x00, 0xFF, 0x20, 0x01, 0x02,                 // channel prefix 2
               0x00, 0xFF, 0x20, 0x01, 0x00,                 // channel prefix 0
               0x00, 0x92, 60,   100,  0x00, 0x90, 61, 101,  // notes on 2 and 0
               0x00, 0xB2, 7,    90,   0x00, 0xB0, 10, 64,   // controllers
               0x00, 0xC2, 5,    0x00, 0xC0, 6,              // programs
               0x00, 0xE2, 0,    64,   0x00, 0xD2, 30, 0x00, 0xA2, 60,   20, 0x00, 0xB2, 101,  0,    0x00,
               0xB2, 100,  0,    0x00, 0xB2, 6,    12,  // pitch-bend range on 2
               0x10, 0x82, 60,   0,    0x00, 0x80, 61, 0,    0x00, 0x95, 62, 1,    0x00, 0xFF, 0x2F, 0x00};
    std::string in = scratchfile("copier_map_in.mid", smfbytes(0, 96, {t}));
    std::string out = scratchpath("copier_map_out.mid");
    ASSERT_TRUE(copyfile(in, out, [](MidiCopier& c) {
        c.mapchannel(2, -1);
        c.mapchannel(0, 9);
    }));
    const std::vector<std::string> expected = {"1@0 channelprefix 9", "1@0 noteon 9 61 101", "1@0 control 9 10 64",
                                               "1@0 program 9 6",     "1@16 noteoff 9 61 0", "1@16 noteon 5 62 1"};
    EXPECT_EQ(record(out), expected);
    // A note-on of channel 0 now carries status 0x99.
    std::vector<Bytes> chunks = trackchunks(filebytes(out));
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(Bytes(chunks[0].begin() + 5, chunks[0].begin() + 9), (Bytes{0x00, 0x99, 61, 101}));
}

TEST(MidiCopier, CopiesExtraHeaderBytesAndTheirLength) {
    Bytes file = catbytes({chunkbytes("MThd", {0x00, 0x01, 0x00, 0x01, 0x00, 0x60, 0xAA, 0xBB, 0xCC, 0xDD}),
                           chunkbytes("MTrk", catbytes({{0x00, 0x90, 60, 1}, endoftrackbytes()}))});
    std::string out = scratchpath("copier_header_out.mid");
    ASSERT_TRUE(copyfile(scratchfile("copier_header_in.mid", file), out));
    EXPECT_EQ(filebytes(out), file);
}

TEST(MidiCopier, NormalisesAsDocumented) {
    const struct {
        const char* name;
        std::vector<Bytes> tracks;
        std::vector<Bytes> copied;
    } cases[] = {
        // Tracks without an end-of-track event get one; the pending pause is not lost.
        {"noeot",
         {{0x00, 0x90, 60, 1}, {0x05, 0xC3, 7}},
         {{0x00, 0x90, 60, 1, 0x00, 0xFF, 0x2F, 0x00}, {0x05, 0xC3, 7, 0x00, 0xFF, 0x2F, 0x00}}},
        // The pitch-bend-range sequence comes out as three control changes at the same time, and
        // running status is used for notes only.
        {"rpn",
         {{0x00, 0xB0, 0x65, 0x00, 0x00, 0xB0, 0x64, 0x00, 0x00, 0xB0, 0x06, 0x0C, 0x00, 0xB0, 7,
           100,  0x00, 7,    90,   0x00, 0x90, 60,   1,    0x00, 61,   1,    0x30, 0xFF, 0x2F, 0x00}},
         {{0x00, 0xB0, 0x65, 0x00, 0x00, 0xB0, 0x64, 0x00, 0x00, 0xB0, 0x06, 0x0C, 0x00, 0xB0, 7,   100,
           0x00, 0xB0, 7,    90,   0x00, 0x90, 60,   1,    0x00, 61,   1,    0x30, 0xFF, 0x2F, 0x00}}},
        // Events after the end-of-track event become ordinary events before the writer's own one.
        {"garbage",
         {{0x00, 0x90, 60, 1, 0x00, 0xFF, 0x2F, 0x00, 0x04, 61, 2}},
         {{0x00, 0x90, 60, 1, 0x04, 61, 2, 0x00, 0xFF, 0x2F, 0x00}}},
        // A system-exclusive message whose length is wrong is found by its 0xF7 and written with a
        // length that covers it.
        {"sysexlength",
         {{0x00, 0xF0, 0x05, 0x43, 0x10, 0xF7, 0x00, 0xFF, 0x2F, 0x00}},
         {{0x00, 0xF0, 0x04, 0x05, 0x43, 0x10, 0xF7, 0x00, 0xFF, 0x2F, 0x00}}},
    };
    for (const auto& c : cases) {
        std::string out = scratchpath(std::string("copier_") + c.name + "_out.mid");
        ASSERT_TRUE(copyfile(scratchfile(std::string("copier_") + c.name + "_in.mid", smfbytes(1, 96, c.tracks)), out))
            << c.name;
        EXPECT_EQ(trackchunks(filebytes(out)), c.copied) << c.name;
    }
}

TEST(MidiCopier, WritesNothingWithoutAWriterAndOpenDetachesIt) {
    std::string in =
        scratchfile("copier_nowriter.mid", smfbytes(0, 96, {catbytes({{0x00, 0x90, 1, 2}, endoftrackbytes()})}));
    MidiCopier copier(in.c_str(), nullptr);
    EXPECT_EQ(copier.writer, nullptr);
    EXPECT_TRUE(copier.read());

    MidiWriter writer(scratchpath("copier_detached.mid").c_str());
    copier.setwriter(&writer);
    EXPECT_EQ(copier.writer, &writer);
    EXPECT_TRUE(copier.open(in.c_str(), nullptr, BufferedFile::readmode));
    EXPECT_EQ(copier.writer, nullptr);
    EXPECT_TRUE(copier.read());
    EXPECT_EQ(writer.trackcount, 0) << "a detached writer receives nothing";
}

TEST(MidiCopier, ChannelPrefixBeyondTheMapIsKept) {
    Bytes t = catbytes({{0x00, 0xFF, 0x20, 0x01, 0x13}, endoftrackbytes()});
    std::string out = scratchpath("copier_prefix_out.mid");
    ASSERT_TRUE(copyfile(scratchfile("copier_prefix_in.mid", smfbytes(0, 96, {t})), out, [](MidiCopier& c) {
        for (int ch = 0; ch < 16; ++ch) c.mapchannel(ch, -1);
    }));
    EXPECT_EQ(record(out), std::vector<std::string>{"1@0 channelprefix 19"});
}

// Whatever a readable file holds, its copy reads back with the same events at the same times, and
// copying the copy gives the same bytes again.
TEST(MidiCopier, CopyReadsBackTheSameEventsAndIsAFixedPoint) {
    int largeevents = 0;
    int garbage = 0;
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        std::string name = "copier_random" + std::to_string(seed);
        std::string in = scratchfile(name + ".mid", randomsmf(seed));
        std::string once = scratchpath(name + "_1.mid");
        std::string twice = scratchpath(name + "_2.mid");
        ASSERT_TRUE(copyfile(in, once)) << "seed " << seed;
        ASSERT_TRUE(copyfile(once, twice)) << "seed " << seed;
        std::vector<std::string> warnings;
        std::vector<std::string> original = record(in, &warnings);
        garbage += int(!warnings.empty());
        std::vector<std::string> copywarnings;
        ASSERT_EQ(record(once, &copywarnings), original) << "seed " << seed;
        EXPECT_TRUE(copywarnings.empty()) << "seed " << seed;
        EXPECT_EQ(filebytes(twice), filebytes(once)) << "seed " << seed;
        for (const std::string& l : original) largeevents += int(l.find('#') != std::string::npos);
    }
    // The sample must have exercised the paths that copy by file offset and the garbage rule.
    EXPECT_GT(largeevents, 10);
    EXPECT_GT(garbage, 5);
}

}  // namespace
