// Chord symbols, chord recognition and the chart: every type and spelling, every refusal with its place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arranger/ChordChart.h"
#include "arranger/ChordRecognizer.h"
#include "text/Texts.h"
#include "vocabulary/StyleVocabulary.h"

TEST(ChordSymbol, EverySpellingNamesItsType) {
    const std::vector<std::pair<std::string, std::string>> spellings = {
        {"", "Major"},        {"Major", "Major"},   {"6", "M6"},      {"M6", "M6"},       {"maj7", "M7"},
        {"M7", "M7"},         {"\xCE\x94", "M7"},   {"M7b5", "M7b5"}, {"sus4", "sus4"},   {"sus", "sus4"},
        {"sus2", "sus2"},     {"M7sus4", "M7sus4"}, {"m", "minor"},   {"minor", "minor"}, {"min", "minor"},
        {"-", "minor"},       {"m6", "m6"},         {"m7", "m7"},     {"-7", "m7"},       {"m7b5", "m7b5"},
        {"\xC3\xB8", "m7b5"}, {"mM7", "mM7"},       {"7", "7th"},     {"7th", "7th"},     {"7b5", "7b5"},
        {"7sus4", "7sus4"},   {"dim", "dim"},       {"o", "dim"},     {"dimM7", "dimM7"}, {"aug", "aug"},
        {"+", "aug"},         {"aug7", "aug7"},     {"+7", "aug7"},   {"augM7", "augM7"},
    };
    const std::vector<std::pair<std::string, int>> roots = {
        {"C", 0},  {"C#", 1}, {"Db", 1}, {"D", 2},  {"D#", 3}, {"Eb", 3},  {"E", 4},   {"F", 5},  {"F#", 6},
        {"Gb", 6}, {"G", 7},  {"G#", 8}, {"Ab", 8}, {"A", 9},  {"A#", 10}, {"Bb", 10}, {"B", 11},
    };
    for (const auto& [root, pitch] : roots) {
        for (const auto& [spelling, type] : spellings) {
            Chord chord;
            ASSERT_TRUE(parsechord(root + spelling, chord)) << root + spelling;
            EXPECT_EQ(chord, (Chord{pitch, chordtypeofname(type), -1})) << root + spelling;
        }
    }
    Chord chord;
    ASSERT_TRUE(parsechord("C/E", chord));
    EXPECT_EQ(chord, (Chord{0, 0, 4}));
    ASSERT_TRUE(parsechord("Bbm7/Ab", chord));
    EXPECT_EQ(chord, (Chord{10, 9, 8}));
    // Every chord written back reads as itself.
    for (int type = 0; type < stylechordtypes; ++type)
        for (int root = 0; root < 12; ++root) {
            ASSERT_TRUE(parsechord(chordsymbol(Chord{root, type, (root + 4) % 12}), chord));
            EXPECT_EQ(chord, (Chord{root, type, (root + 4) % 12}));
        }
}

TEST(ChordSymbol, AnythingElseIsRefused) {
    for (const char* text :
         {"",     "H",     "c",  "Cb",  "Fb",    "E#",    "B#",    "Cmaj", "CM", "Cmi", "C9",   "Cm9",
          "C7#9", "Csus3", "C/", "C/H", "C/E/G", "CMAJ7", "Cdim7", "C 7",  "#C", "C##", "Cmm7", "CΔ7"}) {
        Chord chord;
        EXPECT_FALSE(parsechord(text, chord)) << text;
    }
}

TEST(ChordChart, SectionsBarsBeatsRepeatsAndNoChord) {
    ChordChart chart;
    MessageList messages;
    ASSERT_TRUE(parsechart("C | intro1 | Am . D7 . | % \n VAR2 F G | N.C. | # a comment | here\n||", chart, messages));
    ASSERT_EQ(chart.sections.size(), 3u);
    EXPECT_EQ(chart.sections[0].variation, 0);  // bars before any section word are Var1's
    ASSERT_EQ(chart.sections[0].bars.size(), 1u);
    EXPECT_EQ(chart.sections[1].variation, 4);
    ASSERT_EQ(chart.sections[1].bars.size(), 2u);
    const ChartBar& bar = chart.sections[1].bars[0];
    ASSERT_EQ(bar.beats.size(), 4u);
    EXPECT_EQ(*bar.beats[0].chord, (Chord{9, 7, -1}));
    EXPECT_TRUE(bar.beats[1].hold);
    EXPECT_EQ(*bar.beats[2].chord, (Chord{2, 12, -1}));
    ASSERT_EQ(chart.sections[1].bars[1].beats.size(), 4u);  // "%": the bar before again
    EXPECT_EQ(*chart.sections[1].bars[1].beats[2].chord, (Chord{2, 12, -1}));
    EXPECT_EQ(chart.sections[2].variation, 1);
    ASSERT_EQ(chart.sections[2].bars.size(), 2u);  // the line break ended the bar before VAR2
    EXPECT_EQ(chart.sections[2].bars[0].beats.size(), 2u);
    ASSERT_EQ(chart.sections[2].bars[1].beats.size(), 1u);
    EXPECT_FALSE(chart.sections[2].bars[1].beats[0].hold);
    EXPECT_FALSE(chart.sections[2].bars[1].beats[0].chord.has_value());
}

namespace {

// Each chart is refused, its first message as given.
void expectrefusals(const std::vector<std::pair<std::string, std::string>>& cases) {
    for (const auto& [text, expected] : cases) {
        ChordChart chart;
        MessageList messages;
        EXPECT_FALSE(parsechart(text, chart, messages)) << text;
        ASSERT_GE(messages.count(), 1) << text;
        EXPECT_EQ(std::string(messages.item(0)), expected) << text;
    }
}

}  // namespace

TEST(ChordChart, RefusalsSayWhere) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C | Cx7 | F", "line 1, column 5: unknown chord symbol Cx7"},
        {"C |\n  G | F Hm", "line 2, column 9: unknown chord symbol Hm"},
        {"% | C", "line 1, column 1: % has no bar before it to repeat"},
        {"C | % G", "line 1, column 7: % stands for a whole bar and must stand alone in it"},
        {"C Fill1 | G", "line 1, column 3: section word Fill1 must begin its bar"},
        {"C\xCE\x94 | Dx", "line 1, column 6: unknown chord symbol Dx"},
        {"", "the chart holds no bar"},
    };
    expectrefusals(cases);
    // Every fault is reported, not only the first.
    ChordChart chart;
    MessageList messages;
    EXPECT_FALSE(parsechart("Q | C | R", chart, messages));
    EXPECT_EQ(messages.count(), 2);
}

// The desktop program shows the refusals in its language, with the same place and symbol.
TEST(ChordChart, RefusalsComeInTheChosenLanguage) {
    ASSERT_TRUE(Texts::choose("de"));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C | Cx7 | F", "Zeile 1, Spalte 5: unbekanntes Akkordsymbol Cx7"},
        {"% | C", "Zeile 1, Spalte 1: vor % steht kein Takt, der wiederholt werden könnte"},
        {"", "die Akkordfolge enthält keinen Takt"},
    };
    expectrefusals(cases);
    Texts::choose("en");
}

TEST(ChordRecognizer, EveryTypeOnEveryRootInAnyInversion) {
    for (int type = 0; type < stylechordtypes; ++type) {
        for (int root = 0; root < 12; ++root) {
            const ChordTones& tones = chordtones(type);
            unsigned set = 0;
            for (int d = 0; d < tones.count; ++d) set |= 1u << ((root + tones.semitones[size_t(d)]) % 12);
            // Root position: the chord itself.
            EXPECT_EQ(ChordRecognizer::recognise(set, root), (Chord{root, type, -1}));
            // Any inversion is recognised as a chord of exactly these pitch classes.
            for (int d = 1; d < tones.count; ++d) {
                const auto found = ChordRecognizer::recognise(set, (root + tones.semitones[size_t(d)]) % 12);
                ASSERT_TRUE(found.has_value());
                unsigned again = 0;
                const ChordTones& t = chordtones(found->type);
                for (int k = 0; k < t.count; ++k) again |= 1u << ((found->root + t.semitones[size_t(k)]) % 12);
                EXPECT_EQ(again, set);
            }
        }
    }
}

TEST(ChordRecognizer, KeysHeldInversionsAmbiguitiesAndUnknownSets) {
    struct Case {
        std::vector<int> keys;  // pressed in this order, all held
        std::optional<Chord> expected;
    };
    const std::vector<Case> cases = {
        {{48, 52, 55}, Chord{0, 0, -1}},        // C E G
        {{52, 55, 60}, Chord{0, 0, -1}},        // E G C: first inversion of C
        {{43, 48, 52}, Chord{0, 0, -1}},        // G C E: second inversion
        {{48, 52, 55, 57}, Chord{0, 1, -1}},    // C E G A on C: C6
        {{45, 48, 52, 55}, Chord{9, 9, -1}},    // the same notes on A: Am7
        {{52, 55, 57, 60}, Chord{9, 9, -1}},    // on E: no chord on E, the first from E upwards is Am7
        {{47, 50, 53, 56}, Chord{11, 15, -1}},  // B D F Ab: Bdim on its lowest key
        {{48, 50}, std::nullopt},               // two keys: no chord
        {{48, 49, 50}, std::nullopt},           // a cluster: no chord
        {{36, 52, 67}, Chord{0, 0, -1}},        // spread over octaves
    };
    for (const Case& c : cases) {
        ChordRecognizer r;
        for (int key : c.keys) r.press(key);
        EXPECT_EQ(r.chord(), c.expected) << c.keys.front();
    }
    // An unknown set keeps the chord before; letting go keeps it too.
    ChordRecognizer r;
    EXPECT_FALSE(r.press(48));
    EXPECT_FALSE(r.press(52));
    EXPECT_TRUE(r.press(55));
    EXPECT_FALSE(r.release(55));
    EXPECT_FALSE(r.press(54));  // C E F#: no chord
    EXPECT_EQ(r.chord(), (Chord{0, 0, -1}));
    for (int key : {48, 52, 54}) r.release(key);
    EXPECT_EQ(r.chord(), (Chord{0, 0, -1}));
    r.press(57);
    r.press(60);
    EXPECT_TRUE(r.press(64));
    EXPECT_EQ(r.chord(), (Chord{9, 7, -1}));
}
