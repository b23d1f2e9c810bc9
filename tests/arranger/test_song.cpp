// The song: its flow through Intro, main variations, Fill and Ending, bar by bar; the MIDI file of a
// song read back by the project's reader; the same song as a WAV file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "arranger/SongFile.h"
#include "midi/MidiFile.h"
#include "support/ArrangerFixture.h"

namespace {

constexpr uint32_t bar = 768;
constexpr uint32_t threefour = 576;
constexpr int drum = 0, bass = 2;

// Each variant's Drum track strikes its own key on its first beat, so a section shows where it starts:
// Intro1 (2 measures) 40, Var1 (1) 41, Fill1 (1) 42, Var2 (2) 43, Ending1 (one 3/4 measure) 44.
StyleFixture flowstyle() {
    StyleFixture f;
    f.header(0).tempo = 120 - 30;
    auto drums = [&f](int variation, int measures, int key, int metercode) {
        TrackBytes t;
        for (int m = 0; m < measures; ++m) {
            t.measure(metercode);
            if (m == 0) t.note(0, 100, 24, key);
        }
        f.settrack(0, variation, 0, drum, t.end());
        TrackBytes b;
        for (int m = 0; m < measures; ++m) b.measure(metercode).note(0, 100, 96, 36);
        f.settrack(0, variation, 0, bass, b.end());
    };
    drums(4, 2, 40, 19);
    drums(0, 1, 41, 19);
    drums(8, 1, 42, 19);
    drums(1, 2, 43, 19);
    drums(6, 1, 44, 18);
    return f;
}

std::vector<uint32_t> starts(const SongPlan& plan) {
    std::vector<uint32_t> out;
    for (const PlannedSection& s : plan.sections) out.push_back(s.start);
    return out;
}

std::vector<int> variations(const SongPlan& plan) {
    std::vector<int> out;
    for (const PlannedSection& s : plan.sections) out.push_back(s.variation);
    return out;
}

}  // namespace

TEST(SongFlow, IntroVar1Fill1Var2Ending1BarByBar) {
    const ArrangerStyle style = loadfixture(flowstyle(), "flow");
    ChordChart chart;
    MessageList messages;
    ASSERT_TRUE(
        parsechart("Intro1 | C | Var1 | C | F | G | Fill1 | C | Var2 | C | F | C | Ending1 | C", chart, messages));
    SongPlan plan;
    ASSERT_TRUE(plansong(chart, style, plan, messages));
    // The Intro plays its two measures though the chart gives it one; Var1 its three bars; the Fill its
    // measure; Var2 three bars (its two measures and the first again); the Ending its 3/4 measure.
    EXPECT_EQ(variations(plan), (std::vector<int>{4, 0, 8, 1, 6}));
    const std::vector<uint32_t> expected = {0, 2 * bar, 5 * bar, 6 * bar, 9 * bar};
    EXPECT_EQ(starts(plan), expected);
    EXPECT_EQ(plan.length, 9 * bar + threefour);
    ASSERT_EQ(plan.bars.size(), 10u);
    EXPECT_EQ(plan.bars.back().numerator, 3);

    ArrangedSong song;
    rendersong(style, plan, 120, song);
    EXPECT_EQ(song.length, 9 * bar + threefour);
    EXPECT_EQ(song.microseconds, 9 * 2000000u + 1500000u);
    // Every section's first bar is its own variant's.
    const std::vector<int> keys = {40, 41, 42, 43, 44};
    for (size_t s = 0; s < expected.size(); ++s)
        EXPECT_EQ(keysstruck(song, drum, expected[s], expected[s] + 1), std::vector<int>{keys[s]}) << s;
    // Var1 loops its one measure: its drum key on each of its bars; Var2 in its second loop again.
    EXPECT_EQ(keysstruck(song, drum, 3 * bar, 3 * bar + 1), std::vector<int>{41});
    EXPECT_EQ(keysstruck(song, drum, 7 * bar, 7 * bar + 1), std::vector<int>{});
    EXPECT_EQ(keysstruck(song, drum, 8 * bar, 8 * bar + 1), std::vector<int>{43});
    // The chords: F and G in Var1 move the Bass, C holds through the Intro's second measure.
    EXPECT_EQ(keysstruck(song, bass, bar, bar + 1), std::vector<int>{36});
    EXPECT_EQ(keysstruck(song, bass, 3 * bar, 3 * bar + 1), std::vector<int>{29});  // F, wrap 1 here: down
    // Nothing sounds after the end.
    EXPECT_TRUE(keysstruck(song, drum, song.length, UINT32_MAX).empty());
    int on = 0, off = 0;
    for (const PlayedNote& n : notesof(song, bass)) (n.on ? on : off)++;
    EXPECT_EQ(on, off);
}

TEST(SongFlow, BarsBeyondAnIntroOrFillGoToTheMainVariationAndAnEndingEndsTheSong) {
    const ArrangerStyle style = loadfixture(flowstyle(), "rest");
    ChordChart chart;
    MessageList messages;
    ASSERT_TRUE(
        parsechart("Intro1 | C | D | E | Fill1 | F | G | Var2 | A | Ending1 | C | D | Var1 | C", chart, messages));
    SongPlan plan;
    ASSERT_TRUE(plansong(chart, style, plan, messages));
    // Intro1 takes C and D; E goes to Var1 (the main variation before, Var1 at the start); Fill1 takes
    // F, and G joins Var2, which follows it; the Ending leaves D and the sections after it out.
    EXPECT_EQ(variations(plan), (std::vector<int>{4, 0, 8, 1, 6}));
    EXPECT_EQ(starts(plan), (std::vector<uint32_t>{0, 2 * bar, 3 * bar, 4 * bar, 6 * bar}));
    EXPECT_EQ(plan.length, 6 * bar + threefour);
    EXPECT_EQ(messages.count(MessageList::Kind::info), 2);
    // A section without measures in the style is left out with a note.
    messages.clear();
    ASSERT_TRUE(parsechart("Intro2 | C | Var1 | C", chart, messages));
    ASSERT_TRUE(plansong(chart, style, plan, messages));
    EXPECT_EQ(variations(plan), (std::vector<int>{0}));
    EXPECT_EQ(plan.length, 2 * bar);  // Intro2's bar is played by Var1
    EXPECT_EQ(messages.count(MessageList::Kind::info), 1);
}

namespace {

// What the project's MIDI reader finds in a song file.
class SongReader : public MidiFile {
public:
    using MidiFile::MidiFile;
    int format = -1, tracks = -1, division = -1;
    uint32_t tempovalue = 0;
    std::vector<std::string> markers;
    std::vector<std::string> names;
    std::vector<std::string> meters;
    std::vector<std::vector<int>> channels;  // per track, the channels of its notes
    int track = -1;

    void header(int f, int n, int d) override {
        format = f;
        tracks = n;
        division = d;
    }
    void starttrack(int t, int32_t, int) override {
        track = t;
        channels.emplace_back();
    }
    void tempo(uint32_t value) override { tempovalue = value; }
    void timesignature(int n, int d, int, int) override {
        meters.push_back(std::to_string(time) + " " + std::to_string(n) + "/" + std::to_string(d));
    }
    void text(int type, int32_t length, const char*, const uint8_t* data) override {
        const std::string s(reinterpret_cast<const char*>(data), size_t(length));
        if (type == 6) markers.push_back(std::to_string(time) + " " + s);
        if (type == 3) names.push_back(s);
    }
    void noteon(int channel, int, int velocity) override {
        if (velocity > 0 && channels.back().empty()) channels.back().push_back(channel);
    }
};

}  // namespace

TEST(SongFile, TheMidiFileReadsBackWithTempoMetersChordsAndSixTracks) {
    const ArrangerStyle style = loadfixture(flowstyle(), "file");
    ArrangedSong song;
    MessageList messages;
    ASSERT_TRUE(arrangechart("Intro1 | C | Var1 | Am . F . | Ending1 | N.C.", style, 100, song, messages));
    const std::string path = std::string(TEST_TMP_DIR) + "/song.mid";
    ASSERT_TRUE(writesongmidi(song, "Flow", path, messages));
    SongReader reader(path.c_str());
    ASSERT_TRUE(reader.read());
    EXPECT_EQ(reader.format, 1);
    EXPECT_EQ(reader.tracks, 7);
    EXPECT_EQ(reader.division, 192);
    EXPECT_EQ(reader.tempovalue, 600000u);
    EXPECT_EQ(reader.meters, (std::vector<std::string>{"0 4/4", "2304 3/4"}));
    EXPECT_EQ(reader.markers, (std::vector<std::string>{"0 C", "1536 Am", "1920 F", "2304 N.C."}));
    EXPECT_EQ(reader.names, (std::vector<std::string>{"Flow", "Drum", "Perc", "Bass", "Acc1", "Acc2", "Acc3"}));
    ASSERT_EQ(reader.channels.size(), 7u);
    EXPECT_EQ(reader.channels[1], std::vector<int>{9});
    EXPECT_EQ(reader.channels[3], std::vector<int>{11});

    // A file that cannot be written leaves nothing behind and says so.
    messages.clear();
    EXPECT_FALSE(writesongmidi(song, "Flow", std::string(TEST_TMP_DIR) + "/missing/song.mid", messages));
    EXPECT_EQ(messages.count(), 1);
}

TEST(SongFlow, AChartOfMoreThanTenThousandBarsIsRefused) {
    const ArrangerStyle style = loadfixture(flowstyle(), "long");
    std::string text = "Var1";
    for (int b = 0; b < 10001; ++b) text += " | C";
    ChordChart chart;
    MessageList messages;
    ASSERT_TRUE(parsechart(text, chart, messages));
    SongPlan plan;
    EXPECT_FALSE(plansong(chart, style, plan, messages));
    EXPECT_EQ(std::string(messages.item(0)), "the song would be longer than 10000 bars");
    // Ten thousand bars are a song.
    text.resize(text.size() - 4);
    ASSERT_TRUE(parsechart(text, chart, messages));
    EXPECT_TRUE(plansong(chart, style, plan, messages));
    EXPECT_EQ(plan.bars.size(), 10000u);
}

TEST(SongFlow, ASectionAskedForWhileTheSongPlaysTakesOverAtItsBar) {
    const ArrangerStyle style = loadfixture(flowstyle(), "switch");
    ChordChart chart;
    MessageList messages;
    ASSERT_TRUE(parsechart("Var1 | C | F | G . A . | D | Ending1 | C", chart, messages));
    SongPlan plan;
    ASSERT_TRUE(plansong(chart, style, plan, messages));
    // Fill1 asked for during bar 1: it takes bar 2 with F; Var1 comes back for the bars it left, with their
    // chords where they were, and the Ending follows as the chart has it.
    SongPlan tail;
    ASSERT_TRUE(plansong(restofsong(plan, 1, 8), style, tail, messages));
    const SongPlan whole = joinplans(plan, 1, tail);
    EXPECT_EQ(variations(whole), (std::vector<int>{0, 8, 0, 6}));
    EXPECT_EQ(starts(whole), (std::vector<uint32_t>{0, bar, 2 * bar, 4 * bar}));
    EXPECT_EQ(whole.length, plan.length);
    std::vector<std::string> chords;
    for (const PlannedChord& c : whole.chords) chords.push_back(std::to_string(c.start) + " " + chordsymbol(*c.chord));
    EXPECT_EQ(chords, (std::vector<std::string>{"0 C", "768 F", "1536 G", "1920 A", "2304 D", "3072 C"}));
    // The tail, rendered and moved to its place, strikes the Fill's drum key on its bar.
    ArrangedSong song;
    rendersong(style, tail, 120, song);
    shiftsong(song, bar, 2000000);
    EXPECT_EQ(keysstruck(song, drum, bar, bar + 1), std::vector<int>{42});
    EXPECT_EQ(song.length, plan.length);
    EXPECT_EQ(song.microseconds, 8000000u + 1500000u);  // four bars and the 3/4 one at 120
}
