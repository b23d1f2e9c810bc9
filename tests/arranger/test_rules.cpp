// The moving rules on small styles written for the test: root moves under every wrap value, every chord
// type from a Major, a minor and a seventh source chord, tension, a bass note, the ends of the key range,
// the chord map's choice of variant, and retrigger at a chord change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arranger/Arranger.h"
#include "keyboard/ResourcePath.h"
#include "support/ArrangerFixture.h"

namespace {

constexpr uint32_t bar = 768;  // ticks of a 4/4 measure
constexpr int drum = 0, bass = 2, acc1 = 3, acc2 = 4;

// Var1 CV1 in C Major: Bass C2 E2 G2 and the passing D2 on the beats; Acc1 and Acc2 the triad C4 E4 G4
// on beat 1, D4 on beat 3 and Bb4 on beat 4, Acc2 with tension on. Var2 CV1 in A with the chord map
// giving minor its first type (A minor): Acc1 A3 C4 E4 and G4. Var3 CV1 written for C7: Acc1 C4 E4 G4 Bb4.
// The chord types the maps give to the empty CV2 play CV1, the variation's only variant.
StyleFixture rulestyle(int wrap) {
    StyleFixture f;
    StyleHeader& h = f.header(0);
    for (size_t t = 0; t < 4; ++t) h.wrap[t] = static_cast<uint8_t>(wrap - 1);
    h.tension = 1 << acc2;
    h.variantkey[static_cast<size_t>(variantindex(1, 0))] = 18;  // A
    for (int type = 0; type < 7; ++type) h.chordmap[1][static_cast<size_t>(type)] = 1;
    for (int type = 0; type < 12; ++type) h.chordmap[2][static_cast<size_t>(type)] = 1;
    f.settrack(0, 0, 0, drum, TrackBytes().measure().note(0, 100, 48, 36).end());
    f.settrack(0, 0, 0, bass,
               TrackBytes()
                   .measure()
                   .note(0, 100, 96, 36)
                   .note(96, 100, 96, 40)
                   .note(192, 100, 96, 43)
                   .note(288, 100, 96, 38)
                   .end());
    for (int track : {acc1, acc2})
        f.settrack(0, 0, 0, track,
                   TrackBytes()
                       .measure()
                       .note(0, 100, 192, 60)
                       .note(0, 100, 192, 64)
                       .note(0, 100, 192, 67)
                       .note(192, 100, 96, 62)
                       .note(288, 100, 96, 70)
                       .end());
    f.settrack(0, 1, 0, acc1,
               TrackBytes()
                   .measure()
                   .note(0, 100, 192, 57)
                   .note(0, 100, 192, 60)
                   .note(0, 100, 192, 64)
                   .note(192, 100, 96, 67)
                   .end());
    f.settrack(0, 2, 0, acc1,
               TrackBytes()
                   .measure()
                   .note(0, 100, 192, 60)
                   .note(0, 100, 192, 64)
                   .note(0, 100, 192, 67)
                   .note(0, 100, 192, 70)
                   .end());
    return f;
}

std::string chartof(const std::string& section, const std::vector<std::string>& chords) {
    std::string text = section;
    for (const std::string& c : chords) text += " | " + c;
    return text;
}

const std::vector<std::string> roots = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};

}  // namespace

TEST(ArrangerRules, RootMovesOfBassAndAccompanimentForEveryRootAndWrap) {
    for (int wrap : {1, 8, 12}) {
        const ArrangerStyle style = loadfixture(rulestyle(wrap), "wrap" + std::to_string(wrap));
        const ArrangedSong song = arrange(style, chartof("Var1", roots));
        for (int r = 0; r < 12; ++r) {
            const int t = r < wrap ? r : r - 12;
            const uint32_t from = static_cast<uint32_t>(r) * bar;
            const std::vector<int> expectedbass = {36 + t, 40 + t, 43 + t, 38 + t};
            EXPECT_EQ(keysstruck(song, bass, from, from + bar), expectedbass) << roots[size_t(r)] << " wrap " << wrap;
            const std::vector<int> acc = keysstruck(song, acc1, from, from + bar);
            ASSERT_EQ(acc.size(), 5u);
            EXPECT_EQ(std::vector<int>(acc.begin(), acc.begin() + 3), (std::vector<int>{60 + t, 64 + t, 67 + t}))
                << roots[size_t(r)] << " wrap " << wrap;
            // Drums as recorded.
            EXPECT_EQ(keysstruck(song, drum, from, from + bar), std::vector<int>{36});
        }
        if (wrap == 8) {
            // G (7) still goes up; Ab (8) is taken downwards from 8 on: a major third below.
            EXPECT_EQ(keysstruck(song, bass, 7 * bar, 8 * bar), (std::vector<int>{43, 47, 50, 45}));
            EXPECT_EQ(keysstruck(song, bass, 8 * bar, 9 * bar), (std::vector<int>{32, 36, 39, 34}));
        }
    }
}

TEST(ArrangerRules, EveryChordTypeFromAMajorAMinorAndASeventhSourceChord) {
    const ArrangerStyle style = loadfixture(rulestyle(8), "types");
    // Acc1 of Var1 (written for C Major) played on C: triad, then D4 and Bb4 to the nearest chord tone
    // at or below them (tension off).
    const std::vector<std::vector<int>> frommajor = {
        {60, 64, 67, 60, 67}, {60, 64, 67, 60, 69}, {60, 64, 67, 60, 67}, {60, 64, 66, 60, 66}, {60, 65, 67, 60, 67},
        {60, 62, 67, 62, 67}, {60, 65, 67, 60, 67}, {60, 63, 67, 60, 67}, {60, 63, 67, 60, 69}, {60, 63, 67, 60, 70},
        {60, 63, 66, 60, 70}, {60, 63, 67, 60, 67}, {60, 64, 67, 60, 70}, {60, 64, 66, 60, 70}, {60, 65, 67, 60, 70},
        {60, 63, 66, 60, 69}, {60, 63, 66, 60, 66}, {60, 64, 68, 60, 68}, {60, 64, 68, 60, 70}, {60, 64, 68, 60, 68},
    };
    // Acc1 of Var2 (written for A minor) played on A: A3 C4 E4 by degree, G4 to the nearest chord tone.
    const std::vector<std::vector<int>> fromminor = {
        {57, 61, 64, 64}, {57, 61, 64, 66}, {57, 61, 64, 64}, {57, 61, 63, 63}, {57, 62, 64, 64},
        {57, 59, 64, 64}, {57, 62, 64, 64}, {57, 60, 64, 64}, {57, 60, 64, 66}, {57, 60, 64, 67},
        {57, 60, 63, 67}, {57, 60, 64, 64}, {57, 61, 64, 67}, {57, 61, 63, 67}, {57, 62, 64, 67},
        {57, 60, 63, 66}, {57, 60, 63, 63}, {57, 61, 65, 65}, {57, 61, 65, 67}, {57, 61, 65, 65},
    };
    std::vector<std::string> onc, ona;
    for (int type = 0; type < stylechordtypes; ++type) {
        onc.push_back(chordsymbol(Chord{0, type, -1}));
        ona.push_back(chordsymbol(Chord{9, type, -1}));
    }
    const ArrangedSong major = arrange(style, chartof("Var1", onc));
    const ArrangedSong minor = arrange(style, chartof("Var2", ona));
    for (int type = 0; type < stylechordtypes; ++type) {
        const uint32_t from = static_cast<uint32_t>(type) * bar;
        EXPECT_EQ(keysstruck(major, acc1, from, from + bar), frommajor[size_t(type)]) << chordtypename(type);
        EXPECT_EQ(keysstruck(minor, acc1, from, from + bar), fromminor[size_t(type)]) << chordtypename(type);
    }
    // Var3 was written for C7: its seventh goes to the seventh or sixth, or, on a triad, to the nearest
    // chord tone below.
    const ArrangedSong seventh = arrange(style, "Var3 | F | F7 | F6 | Fmaj7");
    EXPECT_EQ(keysstruck(seventh, acc1, 0, bar), (std::vector<int>{65, 69, 72, 72}));
    EXPECT_EQ(keysstruck(seventh, acc1, bar, 2 * bar), (std::vector<int>{65, 69, 72, 75}));
    EXPECT_EQ(keysstruck(seventh, acc1, 2 * bar, 3 * bar), (std::vector<int>{65, 69, 72, 74}));
    EXPECT_EQ(keysstruck(seventh, acc1, 3 * bar, 4 * bar), (std::vector<int>{65, 69, 72, 76}));
}

TEST(ArrangerRules, TensionNotesAndABassNote) {
    const ArrangerStyle style = loadfixture(rulestyle(8), "tension");
    const ArrangedSong song = arrange(style, "Var1 | F | C/E | G/B");
    // On F: D4 and Bb4 moved by the fifth up are G4 and Eb5; tension off takes them to F4 and C5, tension
    // on keeps them; the Bass keeps its passing note moved.
    EXPECT_EQ(keysstruck(song, acc1, 0, bar), (std::vector<int>{65, 69, 72, 65, 72}));
    EXPECT_EQ(keysstruck(song, acc2, 0, bar), (std::vector<int>{65, 69, 72, 67, 75}));
    EXPECT_EQ(keysstruck(song, bass, 0, bar), (std::vector<int>{41, 45, 48, 43}));
    // C/E: the Bass's root goes to E, its other notes stay with the chord; the Accompaniment ignores it.
    EXPECT_EQ(keysstruck(song, bass, bar, 2 * bar), (std::vector<int>{40, 40, 43, 38}));
    EXPECT_EQ(keysstruck(song, acc1, bar, 2 * bar), (std::vector<int>{60, 64, 67, 60, 67}));
    // G/B: B below (wrap 8), the chord's third and fifth above.
    EXPECT_EQ(keysstruck(song, bass, 2 * bar, 3 * bar), (std::vector<int>{35, 47, 50, 45}));
}

TEST(ArrangerRules, NotesAtTheEndsOfTheKeyRangeStayInIt) {
    StyleFixture f;
    f.header(0).wrap = {0, 11, 7, 7};  // Bass wrap 1, Acc1 wrap 12
    f.settrack(0, 0, 0, bass, TrackBytes().measure().note(0, 100, 96, 0).end());
    f.settrack(0, 0, 0, acc1, TrackBytes().measure().note(0, 100, 96, 127).end());
    const ArrangerStyle style = loadfixture(f, "range");
    const ArrangedSong song = arrange(style, "G | C# | C");
    EXPECT_EQ(keysstruck(song, bass, 0, bar), std::vector<int>{7});        // 0 - 5 is an octave up
    EXPECT_EQ(keysstruck(song, acc1, 0, bar), std::vector<int>{122});      // 127 + 7 an octave down
    EXPECT_EQ(keysstruck(song, bass, bar, 2 * bar), std::vector<int>{1});  // wrap 1: -11, an octave up
    EXPECT_EQ(keysstruck(song, acc1, bar, 2 * bar), std::vector<int>{116});
    EXPECT_EQ(keysstruck(song, bass, 2 * bar, 3 * bar), std::vector<int>{0});
    EXPECT_EQ(keysstruck(song, acc1, 2 * bar, 3 * bar), std::vector<int>{127});
}

TEST(ArrangerRules, TheDemoStylesChordMapChoosesTheVariant) {
    setresourcepath(std::string(RESOURCE_DIR) + "/arranger");
    ArrangerStyle style;
    MessageList messages;
    ASSERT_TRUE(style.load(std::string(RESOURCE_DIR) + "/demo.sty", 0, "gm", messages));
    // The demo's chord variations: CV1 major, CV2 minor, CV3 seventh, CV4 minor seventh, CV5 major
    // seventh, CV6 suspended; the Fills' CV1 the major family, CV2 the minor one.
    const std::vector<int> main = {0, 0, 4, 4, 5, 5, 5, 1, 1, 3, 3, 3, 2, 2, 2, 1, 1, 0, 2, 4};
    const std::vector<int> fill = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0};
    for (int type = 0; type < stylechordtypes; ++type) {
        for (int v = 0; v < mainvariations; ++v) {
            Arranger arranger(style, style.tempo());
            std::vector<TimedMessage> out;
            arranger.startsection(v, out);
            arranger.setchord(Chord{2, type, -1}, out);
            EXPECT_EQ(arranger.chordvariation(), main[size_t(type)]) << variationname(v) << " " << chordtypename(type);
        }
        EXPECT_EQ(style.chordvariation(8, type), fill[size_t(type)]) << chordtypename(type);
    }
}

TEST(ArrangerRules, AChordChangeReleasesAndWithRetriggerStrikesAgain) {
    for (bool retrigger : {false, true}) {
        StyleFixture f;
        f.header(0).retrigger = retrigger ? 1 << acc1 : 0;
        f.settrack(0, 0, 0, drum, TrackBytes().measure().note(0, 100, 384, 36).end());
        f.settrack(0, 0, 0, acc1, TrackBytes().measure().note(0, 100, 384, 60).note(96, 100, 96, 64).end());
        const ArrangerStyle style = loadfixture(f, retrigger ? "retrigger" : "noretrigger");
        const ArrangedSong song = arrange(style, "C . G . | C");
        // The change comes on beat 3, while C4 sounds (E4 has ended on it): C4 is released there and,
        // with retrigger, G3 (the style's wrap is 1: G lies a fourth below) is struck for the rest of its
        // length. Drums run on.
        std::vector<PlayedNote> expected = {{0, true, 60}, {192, true, 64}, {384, false, 60}, {384, false, 64}};
        if (retrigger) expected.insert(expected.end(), {{384, true, 55}, {768, false, 55}});
        expected.push_back({768, true, 60});
        EXPECT_EQ(describe(notesof(song, acc1, 0, bar + 1)), describe(expected)) << retrigger;
        EXPECT_EQ(describe(notesof(song, drum, 0, bar + 1)),
                  describe({{0, true, 36}, {768, false, 36}, {768, true, 36}}));
    }
}
