// The built-in synthesizer rendering into WAV files, without any audio device: every demo variant lasts
// its loops and sounds wherever one of its tracks plays, the Perc track plays drums, and what is missing
// (a SoundFont, a folder to write to) is a message.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/FileOps.h"
#include "player/SoundFont.h"
#include "player/Synthesizer.h"
#include "player/VariantPicture.h"
#include "player/VariantSequence.h"
#include "player/WavRender.h"
#include "style/StyleReader.h"
#include "support/PlayerFiles.h"
#include "support/ProgramRun.h"

namespace {

// A note heard: the level over its first 50 milliseconds (or its length, when longer) in a render of its
// track alone. Silence renders as 0; the quietest demo note is well above this.
constexpr double audible = 30.0;
// In microseconds, so it can be added directly to the times that microsecondof() gives.
constexpr uint64_t onset = 50000;

// Half the usual sample rate is enough to hear every note and halves the work of the many renders.
std::unique_ptr<Synthesizer> synthesizer(int samplerate = 22050) {
    MessageList messages;
    SynthSettings settings;
    settings.samplerate = samplerate;
    std::unique_ptr<Synthesizer> synth = Synthesizer::create(settings, messages);
    // EXPECT does not end the function, so a failed creation still returns null here; each caller
    // has to ASSERT the pointer before using it.
    EXPECT_TRUE(synth) << (messages.count() ? messages.item(0) : "") << " (the test needs fluid-soundfont-gm)";
    return synth;
}

// The variant's file with the notes of every other track taken out.
bool writetrackonly(const VariantSequence& sequence, int track, const std::string& path) {
    // The copy takes over the source's units per beat, so every m.unit below can be written
    // without rescaling.
    SmallMidi f(sequence.unitsperbeat());
    f.tempo(0, sequence.starttempo());
    // The grid has an entry for each measure, so meters are repeated even where they do not
    // change; barlines then fall where the source has them.
    for (const GridMeasure& m : sequence.grid()) f.meter(m.unit, m.numerator, m.denominator);
    for (const TimedMessage& m : sequence.events()) {
        // The high half of a status byte is the kind and the low half the channel: 0x99 splits
        // into note-on (0x90) and channel index 9.
        const int kind = m.bytes[0] & 0xF0;
        const bool note = kind == 0x80 || kind == 0x90;
        // Only notes are filtered by track; programs and controllers of the other tracks stay.
        // Status bytes from 0xF0 on carry no channel, so they are dropped before the low half is
        // read as one.
        if (m.bytes[0] >= 0xF0 || (note && channeltrack(m.bytes[0] & 0x0F) != track)) continue;
        // File track 0 holds the tempo, the meters and the end marker, so the style's tracks start
        // at file track 1.
        f.event(1 + channeltrack(m.bytes[0] & 0x0F), m.unit, m.bytes);
    }
    // Without this marker a track that falls silent early would give a shorter loop than the whole
    // variant, and the test's comparison of the two loop lengths would fail.
    f.text(0, sequence.loopunits(), 6, "end-track");
    return f.write(path);
}

// The parameter is a variant index from 0 to stylevariants - 1; indexvariation and
// indexchordvariation split it into the two numbers that make up the file name.
class DemoVariant : public testing::TestWithParam<int> {};

}  // namespace

// Checks the length against the style file, not against the sequence, so that an error shared by
// the sequence and the renderer cannot hide. Afterwards each track is rendered alone, because in
// the full mix a silent track would be covered by the others.
TEST_P(DemoVariant, LastsItsLoopsAndSoundsWhereverATrackPlays) {
    const int variation = indexvariation(GetParam());
    const int chordvariation = indexchordvariation(GetParam());
    const std::string dir = scratchdir("render");
    const std::string prefix = demovariants(dir);
    ASSERT_FALSE(prefix.empty());
    const std::string file = prefix + variantcode(variation, chordvariation) + ".mid";

    // The loop's length from the style itself: its measures at their meters and the style's tempo.
    StyleReader reader;
    ASSERT_TRUE(reader.open(std::string(RESOURCE_DIR) + "/demo.sty", 0, variation, chordvariation));
    ASSERT_TRUE(reader.read());
    ASSERT_GT(reader.variantmeasures(), 0);
    uint64_t ticks = 0;
    for (int m = 0; m < reader.variantmeasures(); ++m) {
        const Meter meter = metersignature(reader.findmeasure(0, m).metercode());
        ticks += static_cast<uint64_t>(measureticks(meter.numerator, meter.denominator));
    }
    // A beat is rounded down to whole microseconds before it is multiplied. Four 4/4 measures at
    // 104 beats per minute are 3072 ticks: 3072 * 576923 / 192 = 9230768 microseconds.
    const uint64_t loopmicroseconds = ticks * (60000000u / static_cast<uint64_t>(reader.tempo())) / 192u;

    std::unique_ptr<Synthesizer> synth = synthesizer();
    ASSERT_TRUE(synth);
    VariantSequence sequence;
    MessageList messages;
    ASSERT_TRUE(sequence.load(file, messages));
    // Three loops show that the length grows with the loop count; one loop alone would also pass
    // if the count were ignored.
    for (int loops : {1, 3}) {
        const std::string wav = dir + "/all" + std::to_string(loops) + ".wav";
        ASSERT_TRUE(renderwav(sequence, *synth, loops, wav, messages)) << messages.item(0);
        Wav audio;
        ASSERT_TRUE(readwav(wav, audio)) << "no 16-bit PCM WAV file";
        EXPECT_EQ(audio.channels, 2);
        EXPECT_EQ(audio.rate, synth->samplerate());
        // One loop of 9230768 microseconds at 22050 frames per second is about 203538.4 frames;
        // the tolerance of one frame below leaves room for rounding to a whole number.
        const double expected = double(loops) * double(loopmicroseconds) * audio.rate / 1e6;
        EXPECT_NEAR(double(audio.frames()), expected, 1.0) << loops << " loops";
        EXPECT_GT(audio.level(0, audio.frames()), audible);
    }

    // Each track alone, also Perc: every note of it is heard where the variant has it.
    VariantPicture picture;
    picture.fromsequence(sequence);
    for (int track = 0; track < styletracks; ++track) {
        SCOPED_TRACE(trackname(track));
        std::vector<PictureNote> notes;
        for (const PictureNote& n : picture.notes())
            if (n.track == track) notes.push_back(n);
        // A track without notes has nothing to be heard, and its file would hold only set-up
        // messages.
        if (notes.empty()) continue;
        const std::string only = dir + "/" + trackname(track) + ".mid";
        ASSERT_TRUE(writetrackonly(sequence, track, only));
        VariantSequence alone;
        ASSERT_TRUE(alone.load(only, messages));
        // Equal loops are the condition for looking up note times in the full sequence and
        // applying them to the render of the single track.
        ASSERT_EQ(alone.loopmicroseconds(), sequence.loopmicroseconds());
        const std::string wav = dir + "/" + trackname(track) + ".wav";
        ASSERT_TRUE(renderwav(alone, *synth, 1, wav, messages));
        Wav audio;
        ASSERT_TRUE(readwav(wav, audio));
        for (const PictureNote& n : notes) {
            const uint64_t from = sequence.microsecondof(n.start);
            // The window covers the whole note but at least the onset time. At 500000 microseconds
            // per beat, 96 units last 250000 and are measured in full, while 10 units last about
            // 26000 and are widened to 50000.
            const uint64_t to = std::max(sequence.microsecondof(n.start + n.length), from + onset);
            const double level = audio.level(framesof(from, audio.rate), framesof(to, audio.rate));
            EXPECT_GT(level, audible) << "key " << n.key << " at unit " << n.start << " is not heard";
        }
    }
}

// Range leaves out its upper end, so the last index is stylevariants - 1. The lambda names each
// test by its variant code, which shows in a failure which variant it was.
INSTANTIATE_TEST_SUITE_P(Render, DemoVariant, testing::Range(0, stylevariants), [](const auto& param) {
    return variantcode(indexvariation(param.param), indexchordvariation(param.param));
});

// Renders one pattern three times, changing nothing but the channel, so that a difference in the
// samples can come only from how the channel is treated.
TEST(RenderWav, PercPlaysDrumsLikeTheDrumChannel) {
    const std::string dir = scratchdir("perc");
    std::unique_ptr<Synthesizer> synth = synthesizer(44100);
    ASSERT_TRUE(synth);
    // The same notes and program on channel 10 (Drum), 11 (Perc) and 12 (Bass).
    std::vector<std::vector<int16_t>> rendered;
    for (int channel : {9, 10, 11}) {
        SmallMidi f;
        f.meter(0, 4, 4).tempo(0, 500000);
        f.event(1, 0, {uint8_t(0xC0 | channel), 0});
        // Keys 36 and 38 alternate on the four beats, at units 0, 192, 384 and 576, each held for
        // 48 units.
        for (int beat = 0; beat < 4; ++beat) f.note(1, channel, 192u * beat, 48, beat % 2 ? 38 : 36, 110);
        const std::string path = dir + "/c" + std::to_string(channel) + ".mid";
        ASSERT_TRUE(f.write(path));
        VariantSequence s;
        MessageList messages;
        ASSERT_TRUE(s.load(path, messages));
        ASSERT_TRUE(renderwav(s, *synth, 1, path + ".wav", messages));
        Wav audio;
        ASSERT_TRUE(readwav(path + ".wav", audio));
        EXPECT_GT(audio.level(0, audio.frames()), audible) << "channel " << channel + 1 << " is silent";
        rendered.push_back(audio.samples);
    }
    // Compared sample by sample, which also requires that a render leaves no trace in the
    // synthesizer that the next one uses.
    EXPECT_EQ(rendered[1], rendered[0]) << "Perc does not sound like the drum channel";
    EXPECT_NE(rendered[2], rendered[0]) << "a melodic channel sounds like drums: the comparison proves nothing";
}

TEST(RenderWav, WhatIsMissingIsAMessage) {
    const std::string dir = scratchdir("missing");
    auto settings = [](const std::string& soundfont, const std::vector<std::string>& folders, int rate) {
        SynthSettings s;
        s.soundfont = soundfont;
        s.soundfontfolders = folders;
        s.samplerate = rate;
        return s;
    };
    // The file starts with the RIFF tag of a real SoundFont, so a check of the first four bytes
    // alone would accept it.
    writefile(dir + "/fake.sf2", "RIFF and nothing of a SoundFont");
    std::filesystem::create_directories(dir + "/empty");
    struct Case {
        const char* name;
        SynthSettings settings;
        std::string message;
    };
    const Case cases[] = {
        {"missing file", settings(dir + "/none.sf2", {}, 44100), "SoundFont " + dir + "/none.sf2 not found"},
        {"no SoundFont", settings(dir + "/fake.sf2", {}, 44100), "SoundFont " + dir + "/fake.sf2 is no SoundFont file"},
        {"none installed", settings("", {dir + "/empty"}, 44100),
         "no General MIDI SoundFont found (the package fluid-soundfont-gm installs one), and none is set"},
        {"sample rate", settings("", {}, 1000), "sample rate 1000 is not one of 8000 to 96000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageList messages;
        EXPECT_FALSE(Synthesizer::create(c.settings, messages));
        // Exactly one message: a setting that is refused must not draw further complaints after
        // it. The ASSERT also guards item(0) below.
        ASSERT_EQ(messages.count(), 1);
        EXPECT_EQ(std::string(messages.item(0)), c.message);
    }
}

TEST(RenderWav, AFailedRenderLeavesAnEarlierFileAsItWas) {
    const std::string dir = scratchdir("failed");
    const std::string prefix = demovariants(dir);
    ASSERT_FALSE(prefix.empty());
    std::unique_ptr<Synthesizer> synth = synthesizer();
    ASSERT_TRUE(synth);
    VariantSequence sequence;
    MessageList messages;
    ASSERT_TRUE(sequence.load(prefix + "f11.mid", messages));
    writefile(dir + "/kept.wav", "an earlier file");
    // Counts write operations, so the render is broken off at its first, second and fifth write; a
    // fault that was never reached would let renderwav succeed and fail the test.
    for (int failing : {1, 2, 5}) {
        MessageList failure;
        FileOps::failat(failing, FileOps::writeop);
        EXPECT_FALSE(renderwav(sequence, *synth, 2, dir + "/kept.wav", failure));
        // The armed fault belongs to FileOps as a whole, not to this render, so it is taken back
        // before other files are touched.
        FileOps::disarm();
        ASSERT_EQ(failure.count(), 1);
        EXPECT_EQ(std::string(failure.item(0)), "write WAV file error, probably wrong path or disk full!");
        // The old bytes can survive a fault in a later write only if the render does not write
        // into the target itself before it is complete.
        EXPECT_EQ(readfile(dir + "/kept.wav"), "an earlier file");
    }
    MessageList nofolder;
    EXPECT_FALSE(renderwav(sequence, *synth, 1, dir + "/no/folder.wav", nofolder));
    ASSERT_EQ(nofolder.count(), 1);
    EXPECT_EQ(std::string(nofolder.item(0)), "cannot create WAV file, probably wrong path");
    // Zero loops are refused as well; the folder listing below shows that no none.wav came of it.
    EXPECT_FALSE(renderwav(sequence, *synth, 0, dir + "/none.wav", nofolder));
    // Only the WAV files and the variant files are there: no temporary file was left behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "kept.wav" || name.find(".mid") != std::string::npos) << name;
    }
}

// Adds the candidates from the lowest rank to the highest, so each new file has to win over all
// those already there. The first three share folder b, where the name alone decides.
TEST(SoundFont, FoundByThePackagesNamesTheSystemsChoiceFirst) {
    const std::string dir = scratchdir("fonts");
    std::filesystem::create_directories(dir + "/a");
    std::filesystem::create_directories(dir + "/b");
    EXPECT_EQ(findsoundfont({dir + "/a", dir + "/b"}), "");
    writefile(dir + "/b/TimGM6mb.sf2", "x");
    EXPECT_EQ(findsoundfont({dir + "/a", dir + "/b"}), dir + "/b/TimGM6mb.sf2");
    writefile(dir + "/b/FluidR3_GM.sf2", "x");
    EXPECT_EQ(findsoundfont({dir + "/a", dir + "/b"}), dir + "/b/FluidR3_GM.sf2");
    writefile(dir + "/b/default-GM.sf2", "x");
    EXPECT_EQ(findsoundfont({dir + "/a", dir + "/b"}), dir + "/b/default-GM.sf2");
    writefile(dir + "/a/default.sf2", "x");
    EXPECT_EQ(findsoundfont({dir + "/a", dir + "/b"}), dir + "/a/default.sf2");
}
