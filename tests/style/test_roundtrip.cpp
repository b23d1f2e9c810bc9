#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "keyboard/ResourcePath.h"
#include "style/EmptyStyleFile.h"
#include "style/StyleReader.h"
#include "style/StyleWriter.h"
#include "support/StyleFixture.h"
#include "test_styleencoder_files.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;
using Event = std::array<uint8_t, 4>;

// The style's keyboard: general sounds in bank 0, drum kits in bank 2.
const char* i3description = "[KEYBOARD]\ni3\n[BANK]\nGM = 0, 0-127, General\nDRUM = 2, 0-63, Kits\n"
                            "[MIDI]\n0, 0-127 : 0, 0, 0-127\n2, 0-63 : 120, 0, 0-63\n";

// Gives each test a directory of its own, named after the test, with a keyboard description and an
// initialisation style in it.
class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(TEST_TMP_DIR) / (std::string("roundtrip_") + info->name());
        // Files left from an earlier run must go, because pack loads variant files by prefix and
        // an old one could end up in the new style.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "res");
        std::ofstream(dir_ / "res" / "krgi3.p") << i3description;
        setresourcepath((dir_ / "res" / "program").string());
        StyleHeader defaults = StyleHeader::empty();
        defaults.unused10 = 0x5C;
        defaults.wrap.fill(8);
        for (auto& row : defaults.chordmap) row.fill(0);
        init_ = (dir_ / "init.sty").string();
        ASSERT_TRUE(StyleFixture::writefile(init_, emptystylefile(defaults)));
    }
    void TearDown() override { setresourcepath(""); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Packs prefix???.mid into `slot` of a new style file made from the initialisation style.
    bool pack(const std::string& prefix, const std::string& style, int slot) {
        StyleWriter w;
        const std::string work = path("worktemp.sty");
        if (!w.createfrominit(work, init_) || !w.openstyle(work, slot) || !w.loadvariants(prefix, "i3")) return false;
        const bool ok = w.insertstyle(style);
        // Any message counts as a failure, even when insertstyle reports success, so a warning
        // cannot pass unnoticed.
        for (int i = 0; i < w.messages().count(); ++i) ADD_FAILURE() << w.messages().item(i);
        return ok;
    }

    // Writes all 36 variant files of a slot, empty variants included.
    void extract(const std::string& style, int slot, const std::string& prefix) {
        for (int v = 0; v < stylevariations; ++v)
            for (int c = 0; c <= lastchordvariation(v); ++c) {
                StyleReader r;
                // Empty variants need a file too. Their keys reach the packed style through these
                // files, and writing all 36 replaces whatever an earlier round left under the same
                // prefix.
                r.generateempty_ = true;
                ASSERT_TRUE(r.open(style, slot, v, c));
                // read also returns false for a variant without content; isempty tells that case
                // from a real error.
                if (!r.read()) {
                    ASSERT_TRUE(r.isempty());
                }
                ASSERT_TRUE(r.writemidi(prefix + variantcode(v, c) + ".mid", "i3")) << variantcode(v, c);
            }
    }

    fs::path dir_;
    std::string init_;
};

Bytes readfile(const std::string& path) {
    // Binary mode keeps the bytes as they are on platforms that translate line ends. A file that
    // cannot be opened gives an empty vector.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes of one slot of a style file.
Bytes slotbytes(const Bytes& file, int slot) {
    // The directory starts at byte 72 with six bytes per slot, the last two being the size, low
    // byte first. The data of the four slots follows from 96 = 72 + 4 * 6. For slot 2 the loop
    // adds the sizes of slots 0 and 1 to the start and ends with the size of slot 2.
    size_t start = 96, size = 0;
    for (int s = 0; s <= slot; ++s) {
        start += size;
        size = file.at(72 + 6 * s + 4) | (file.at(72 + 6 * s + 5) << 8);
    }
    return Bytes(file.begin() + static_cast<long>(start), file.begin() + static_cast<long>(start + size));
}

// What a variant plays: per track and measure the events (sorted, since only time order is
// meaningful), and the meter of each measure as the measure grid of the first track with measures
// gives it.
struct Content {
    int measures = 0;
    std::vector<int> meters;
    std::array<std::vector<std::vector<Event>>, styletracks> tracks;
};

Content contentof(const std::string& style, int slot, int variation, int chordvariation) {
    Content c;
    StyleReader r;
    EXPECT_TRUE(r.open(style, slot, variation, chordvariation));
    if (!r.read()) {
        EXPECT_TRUE(r.isempty());
        return c;
    }
    c.measures = r.variantmeasures();
    int chosen = -1;
    for (int t = 0; t < styletracks && chosen < 0; ++t)
        if (r.track(t).measures() > 0) chosen = t;
    for (int m = 0; m < c.measures; ++m) {
        // The meter is -1 where the chosen track has no such measure or no track has any, which
        // lets expectsamecontent leave it out.
        const MeasureLocation grid = chosen >= 0 ? r.findmeasure(chosen, m) : MeasureLocation{};
        c.meters.push_back(grid.found() ? grid.metercode() : -1);
    }
    for (int t = 0; t < styletracks; ++t) {
        // Each track gets the variant's full measure count, so a measure the track lacks and one
        // without events both compare as an empty list.
        c.tracks[static_cast<size_t>(t)].resize(static_cast<size_t>(c.measures));
        for (int m = 0; m < c.measures; ++m) {
            const MeasureLocation at = r.findmeasure(t, m);
            if (!at.found()) continue;
            std::vector<Event>& events = c.tracks[static_cast<size_t>(t)][static_cast<size_t>(m)];
            for (size_t i = at.event + 1; i < at.end(); ++i) events.push_back(at.block->event(i).bytes());
            std::sort(events.begin(), events.end());
        }
    }
    return c;
}

std::string describe(const std::vector<Event>& events) {
    std::string s;
    for (const Event& e : events) {
        char b[24];
        std::snprintf(b, sizeof b, "[%02X %02X %02X %02X]", e[0], e[1], e[2], e[3]);
        s += b;
    }
    return s;
}

void expectsamecontent(const std::string& original, int originalslot, const std::string& result, int resultslot) {
    StyleReader a, b;
    ASSERT_TRUE(a.open(original, originalslot, 0, 0));
    ASSERT_TRUE(b.open(result, resultslot, 0, 0));
    a.read();
    b.read();
    const StyleHeader& ha = a.header();
    const StyleHeader& hb = b.header();
    EXPECT_EQ(ha.name(), hb.name());
    EXPECT_EQ(ha.tempo, hb.tempo);
    EXPECT_EQ(ha.meter, hb.meter);
    // Bits 2 to 5 are compared, one for each track after the two drum tracks; for tension below it
    // is bits 3 to 5, which belong to Acc1 to Acc3.
    EXPECT_EQ(ha.retrigger & 0x3C, hb.retrigger & 0x3C);
    EXPECT_EQ(ha.wrap, hb.wrap);
    EXPECT_EQ(ha.tension & 0x38, hb.tension & 0x38);
    EXPECT_EQ(ha.trackprogram, hb.trackprogram);
    EXPECT_EQ(ha.trackbank, hb.trackbank);
    EXPECT_EQ(ha.trackvolume, hb.trackvolume);
    EXPECT_EQ(ha.trackpan, hb.trackpan);
    EXPECT_EQ(ha.variantkey, hb.variantkey);
    EXPECT_EQ(ha.variantmeasures, hb.variantmeasures);
    EXPECT_EQ(ha.chordmap, hb.chordmap);
    for (int v = 0; v < stylevariations; ++v)
        for (int c = 0; c <= lastchordvariation(v); ++c) {
            SCOPED_TRACE(variantname(v, c));
            const Content x = contentof(original, originalslot, v, c);
            const Content y = contentof(result, resultslot, v, c);
            ASSERT_EQ(x.measures, y.measures);
            for (int m = 0; m < x.measures; ++m) {
                if (x.meters[static_cast<size_t>(m)] >= 0) {
                    EXPECT_EQ(x.meters[static_cast<size_t>(m)], y.meters[static_cast<size_t>(m)]) << "measure " << m;
                }
                for (int t = 0; t < styletracks; ++t)
                    EXPECT_EQ(describe(x.tracks[static_cast<size_t>(t)][static_cast<size_t>(m)]),
                              describe(y.tracks[static_cast<size_t>(t)][static_cast<size_t>(m)]))
                        << trackname(t) << " measure " << m;
            }
        }
}

// Measure length in style units of the meters the generator uses; all fit the 9-bit offsets.
int measurelength(int meter) {
    const Meter sig = metersignature(meter);
    // Multiplying first matters in integer arithmetic: 6/8 gives 6 * 384 / 8 = 288, while 6 / 8
    // alone would be 0.
    return sig.numerator * 384 / sig.denominator;
}

bool isdrum(int track) {
    return track < 2;
}

// A style with random but valid content in `slot`: every measure of a variant shares its meter
// across the tracks (the measure grid comes from one track), notes end inside their measure or
// run on in pieces, offsets lie inside the measure, keys do not overlap on a track, and programs
// are ones the descriptions translate both ways.
StyleFixture randomstyle(unsigned seed, int slot) {
    // A fixed seed repeats the same style within one build. Another compiler or standard library
    // may produce a different one, since the results of the distributions and of shuffle, and the
    // order in which arguments are evaluated, are not fixed by the language.
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int meters[] = {19, 18, 37, 20, 35};
    StyleFixture f;
    StyleHeader& h = f.header(slot);
    std::string name;
    for (int i = pick(1, 10); i > 0; --i) name += static_cast<char>(pick('A', 'z'));
    f.setname(slot, name);
    h.tempo = static_cast<uint8_t>(pick(40, 240) - 30);
    h.retrigger = static_cast<uint8_t>(pick(0, 15) << 2);
    for (auto& w : h.wrap) w = static_cast<uint8_t>(pick(0, 11));
    h.tension = static_cast<uint8_t>(pick(0, 7) << 3);
    for (int t = 0; t < styletracks; ++t) {
        h.trackbank[t] = isdrum(t) ? 2 : 0;
        // The ranges match i3description, which lists 0-63 in bank 2 and 0-127 in bank 0; a
        // program outside them would have no entry to translate it.
        h.trackprogram[t] = static_cast<uint8_t>(isdrum(t) ? pick(0, 63) : pick(0, 127));
        h.trackvolume[t] = static_cast<uint8_t>(pick(0, 127));
        h.trackpan[t] = static_cast<uint8_t>(pick(0, 31));
    }
    for (int i = 0; i < stylevariants; ++i) h.variantkey[i] = static_cast<uint8_t>(pick(0, 23));
    for (int v = 0; v < stylevariations; ++v)
        for (int c = 0; c < stylechordtypes; ++c)
            h.chordmap[v][c] = static_cast<uint8_t>(pick(0, lastchordvariation(v)));

    // Events of one measure of a track.
    auto measureevents = [&](TrackBytes& out, int track, int meter) {
        const int length = measurelength(meter);
        // Keys 30 to 89 in random order, taken one at a time, so the notes of a measure, six at
        // most, never share a key and key 120 stays free for the long note.
        std::vector<int> keys(60);
        std::iota(keys.begin(), keys.end(), 30);
        std::shuffle(keys.begin(), keys.end(), rng);
        size_t nextkey = 0;
        for (int n = pick(0, 6); n > 0; --n) {
            // With a length of 288 and a start of 200 the duration is 0 to 88, so the note ends by
            // the barline. Velocities are even because their lowest bit gives way to the ninth bit
            // of the offset: velocity 100 at offset 304 is stored as 0x30 0xE5.
            const int start = pick(0, length - 1);
            out.note(start, 2 * pick(1, 63), pick(0, length - start), keys[nextkey++]);
        }
        if (pick(0, 2) == 0)
            out.control(pick(0, length - 1), std::array<int, 5>{1, 7, 10, 11, 64}[pick(0, 4)], pick(0, 127));
        if (pick(0, 3) == 0) out.bend(pick(0, length - 1), pick(0, 16383));
        if (pick(0, 4) == 0) out.pressure(pick(0, length - 1), pick(0, 127));
        if (pick(0, 4) == 0) out.polypressure(pick(0, length - 1), pick(0, 127), pick(0, 127));
        if (pick(0, 5) == 0)
            out.program(pick(0, length - 1), isdrum(track) ? pick(0, 63) : pick(0, 127), isdrum(track) ? 2 : 0);
    };

    // A few patterns, one or two measures each, in the meters above.
    struct Shared {
        int pattern, meter, measures;
    };
    std::vector<Shared> shared;
    for (int p = 0; p < 4; ++p) {
        const int meter = meters[pick(0, 4)];
        const int count = pick(1, 2);
        TrackBytes bytes;
        for (int m = 0; m < count; ++m) {
            bytes.measure(meter);
            measureevents(bytes, 2, meter);
        }
        bytes.end();
        const int number = p * 7 + 3;
        f.setpattern(slot, number, bytes, meter);
        shared.push_back({number, meter, count});
    }

    for (int index = 0; index < stylevariants; ++index) {
        if (pick(0, 3) == 0) continue;  // some variants stay empty
        const int measures = pick(1, 4);
        std::vector<int> grid;
        for (int m = 0; m < measures; ++m) grid.push_back(meters[pick(0, 4)]);
        for (int t = 0; t < styletracks; ++t) {
            if (pick(0, 4) == 0) continue;  // a track without any measure
            TrackBytes track;
            // A note that runs on over the barline on a key no measure-local note uses.
            const int longstart = measures > 1 && pick(0, 1) ? pick(0, measures - 2) : -1;
            // longstart is at most measures - 2, so a later measure is there for the end. With
            // four measures and a start in 1, the end is 2 or 3.
            const int longend = longstart >= 0 ? pick(longstart + 1, measures - 1) : -1;
            for (int m = 0; m < measures; ++m) {
                const int meter = grid[static_cast<size_t>(m)];
                const Shared& candidate = shared[static_cast<size_t>(pick(0, 3))];
                // A two-measure reference must not swallow the first piece of the long note.
                const bool fits =
                    candidate.meter == meter &&
                    (candidate.measures == 1 || (m + 1 < measures && grid[static_cast<size_t>(m + 1)] == meter &&
                                                 (longstart < 0 || m + 1 < longstart)));
                // The pieces of the long note need inline measures, so references stay outside
                // longstart to longend. With longstart 2, a two-measure pattern may go at measure
                // 0 but not at 1, where it would cover the first piece.
                if (longstart < 0 || m < longstart || m > longend) {
                    if (fits && pick(0, 2) == 0) {
                        track.reference(candidate.pattern, 0xC0, meter);
                        // The extra step skips the measure that the second reference has just
                        // filled; without it the track would grow longer than the grid.
                        if (candidate.measures == 2) track.reference(candidate.pattern, 0x80, meter), ++m;
                        continue;
                    }
                }
                track.measure(meter);
                measureevents(track, t, meter);
                const int length = measurelength(meter);
                // A length of 510 lets the note run on past the barline, and an offset of 510
                // carries it on from the measure before. From measure 0 to 2 the pieces are
                // (start, 510), (510, 510) and (510, rest).
                if (m == longstart) track.note(pick(0, length - 1), 100, 510, 120);
                if (m > longstart && m < longend) track.note(510, 100, 510, 120);
                if (longstart >= 0 && m == longend) track.note(510, 100, pick(1, length), 120);
            }
            track.end();
            f.settrack(slot, indexvariation(index), indexchordvariation(index), t, track);
        }
    }
    return f;
}

// The meter writedata gives a style: the most common first meter over the tracks (every track of
// a variant with measures has one after packing), the first on ties.
int packedmeter(const std::string& style, int slot) {
    // A vector keeps the meters in the order they were met, so the strict comparison below gives
    // ties to the first. Each variant counts once instead of once per track, which scales all
    // counts alike and leaves the same winner.
    std::vector<std::pair<int, int>> counts;
    for (int v = 0; v < stylevariations; ++v)
        for (int c = 0; c <= lastchordvariation(v); ++c) {
            const Content x = contentof(style, slot, v, c);
            if (x.measures == 0 || x.meters[0] < 0) continue;
            auto it = std::find_if(counts.begin(), counts.end(), [&](auto& e) { return e.first == x.meters[0]; });
            if (it == counts.end())
                counts.emplace_back(x.meters[0], 1);
            else
                ++it->second;
        }
    int best = 19, most = 0;
    for (auto [meter, n] : counts)
        if (n > most) best = meter, most = n;
    return best;
}

}  // namespace

TEST_F(RoundTrip, PackedVariantFilesAreAFixedPoint) {
    // Variant files as a sequencer might leave them: format 0 and 1, several divisions, settings
    // texts, notes across barlines and without partners, set-up events before end-init.
    VariantMidi v11(480, 0);
    v11.trackname("Groove")
        .text(0, 1, "CHORDMAP:Major,M6,7th")
        .text(0, 1, "RETRIGGER:Bass=ON,Acc1=OFF,Acc2=OFF,Acc3=ON");
    v11.text(0, 1, "WRAP:Bass=3,Acc1=8,Acc2=12,Acc3=1").text(0, 1, "TENSION:Acc1=ON,Acc2=OFF,Acc3=OFF");
    v11.keysignature(0, -3, 1).tempo(0, 480000).timesignature(0, 4, 4);
    v11.control(0, 10, 7, 110).control(0, 10, 0, 120).program(0, 10, 3).marker(0, "end-init 10");
    v11.control(0, 12, 10, 34).program(0, 12, 33).marker(0, "end-init 12");
    for (uint32_t beat = 0; beat < 8; ++beat) v11.note(beat * 480, 240, 10, beat % 2 ? 38 : 36, 90 + beat);
    // The first note on channel 12 lasts from tick 240 to 2640 and crosses the barline at 1920,
    // the length of a 4/4 measure at 480 ticks per quarter.
    v11.note(240, 1920 + 480, 12, 40).control(960, 12, 1, 64).bend(1000, 12, 9000).note(3000, 60, 12, 43, 33);
    v11.noteoff(1200, 11, 70, 50).noteon(3500, 13, 72, 44).pressure(100, 14, 20).polypressure(110, 14, 61, 3);
    v11.marker(1920 * 2, "end-track");
    ASSERT_TRUE(v11.write(path("userv11.mid")));

    VariantMidi f12(96);
    // At 96 ticks per quarter a 3/4 measure has 288, so 6/8 takes over at the third measure. The
    // 864 ticks of the long note on channel 13 reach across both meters.
    f12.timesignature(0, 3, 4).timesignature(288 * 2, 6, 8);
    f12.track().trackname("Acc1").program(0, 13, 70).marker(0, "end-init 13");
    f12.note(0, 288 * 3, 13, 60).note(288 * 2 + 10, 20, 13, 62).program(288, 13, 71);
    f12.track().note(5, 500, 15, 50).control(0, 15, 7, 44).control(300, 15, 7, 45);
    ASSERT_TRUE(f12.write(path("userf12.mid")));

    // The first pack brings the loose input into the form this system writes, so the comparison
    // starts from first.sty and not from the MIDI files above.
    ASSERT_TRUE(pack(path("user"), path("first.sty"), 2));
    extract(path("first.sty"), 2, path("out"));
    ASSERT_TRUE(pack(path("out"), path("second.sty"), 2));
    const Bytes first = readfile(path("first.sty"));
    const Bytes second = readfile(path("second.sty"));
    // Without this check, two styles that are both empty would also pass the comparison.
    EXPECT_GT(slotbytes(first, 2).size(), 1168u);
    EXPECT_EQ(first, second);
}

TEST_F(RoundTrip, FixtureStylesKeepTheirMusicalContent) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        const int slot = static_cast<int>(seed % 4);
        StyleFixture f = randomstyle(seed, slot);
        const std::string original = path("fixture.sty");
        // This first write is there for packedmeter, which reads the style back from the file; the
        // second one stores the meter it finds.
        ASSERT_TRUE(f.write(original));
        // The header's meter is set the way packing computes it, so it can be compared too.
        f.header(slot).meter = static_cast<uint8_t>(packedmeter(original, slot));
        ASSERT_TRUE(f.write(original));

        extract(original, slot, path("a"));
        ASSERT_TRUE(pack(path("a"), path("packed.sty"), slot));
        expectsamecontent(original, slot, path("packed.sty"), slot);

        // Once packed by this system, a style is a fixed point of extraction and packing.
        extract(path("packed.sty"), slot, path("b"));
        ASSERT_TRUE(pack(path("b"), path("again.sty"), slot));
        EXPECT_EQ(readfile(path("packed.sty")), readfile(path("again.sty")));
    }
}

TEST_F(RoundTrip, HandMadeStyleWithPatternReferencesAndMixedMeters) {
    StyleFixture f;
    f.setname(1, "Swing 6/8");
    StyleHeader& h = f.header(1);
    h.tempo = 96 - 30;
    h.meter = 37;
    h.trackbank = {2, 2, 0, 0, 0, 0};
    h.trackprogram = {5, 9, 33, 0, 48, 127};
    h.trackvolume = {100, 90, 80, 70, 60, 0};
    h.trackpan = {15, 0, 30, 31, 7, 22};
    TrackBytes pattern;
    pattern.measure(37).note(0, 100, 48, 36).note(144, 80, 48, 38);
    pattern.measure(37).note(0, 100, 48, 36).note(96, 80, 48, 42).note(192, 80, 48, 38);
    pattern.end();
    f.setpattern(1, 12, pattern, 37);
    TrackBytes drums;
    // Two references to pattern 12 come before an inline 3/4 measure, whose note of 288 units
    // fills it exactly: 3 * 384 / 4.
    drums.reference(12, 0xC0, 37).reference(12, 0x80, 37).measure(18).note(0, 120, 288, 49).end();
    f.settrack(1, 0, 0, 0, drums);
    TrackBytes drums2;
    drums2.reference(12, 0xC0, 37).reference(12, 0x40, 37).reference(12, 0xC0, 37).end();
    f.settrack(1, 1, 3, 0, drums2);
    // One note over three measures, 288 + 288 + 100 = 676 units in all, with a program change at
    // 200 in the last. The meters repeat those of the drum track, as the tracks of a variant share
    // one measure grid.
    TrackBytes bass;
    bass.measure(37).note(0, 90, 510, 40).measure(37).note(510, 90, 510, 40).measure(18).note(510, 90, 100, 40);
    bass.program(200, 77, 0).end();
    f.settrack(1, 0, 0, 2, bass);
    const std::string original = path("hand.sty");
    ASSERT_TRUE(f.write(original));
    extract(original, 1, path("h"));
    ASSERT_TRUE(pack(path("h"), path("handpacked.sty"), 1));
    expectsamecontent(original, 1, path("handpacked.sty"), 1);

    // The groove recurs in two variants, so packing shares it again.
    StyleReader r;
    ASSERT_TRUE(r.open(path("handpacked.sty"), 1, 1, 3));
    ASSERT_TRUE(r.read());
    // Variation 1, chord variation 3 is where drums2 went. Its groove also occurs in the drum
    // track of the first variant, so its first event has to be a reference and not an inline
    // measure.
    const StyleEvent first = r.track(0).event(0);
    EXPECT_TRUE(first.isreference());
}

TEST_F(RoundTrip, MeasuresLongerThanFiveQuartersKeepEveryNoteTheFieldsHold) {
    // 6/4 and 12/8 measures last 576 units, 7/4 672, 16/8 768: a note may start up to unit 509 and last
    // up to 509 units, so it may end well past unit 509 and still be kept as it is.
    StyleFixture f;
    f.header(0).meter = 21;
    f.header(0).trackbank = {2, 2, 0, 0, 0, 0};
    TrackBytes bass;
    bass.measure(21).note(100, 90, 450, 40).note(509, 90, 66, 43).note(0, 90, 509, 28);
    // The first note ends on the barline; the last runs on to unit 509 of the next measure.
    bass.measure(22).note(300, 90, 372, 41).note(20, 90, 509, 45).note(400, 90, 510, 47);
    bass.measure(43).note(510, 90, 509, 47).note(60, 90, 500, 36).end();
    f.settrack(0, 0, 0, 2, bass);
    // 12/8 and 16/8 (768 units) in another variant.
    TrackBytes drums;
    drums.measure(43).note(0, 100, 10, 36).note(500, 100, 76, 38);
    drums.measure(47).note(509, 100, 259, 36).note(0, 100, 509, 42).note(300, 100, 468, 46).end();
    f.settrack(0, 3, 5, 0, drums);
    const std::string original = path("long.sty");
    ASSERT_TRUE(f.write(original));
    extract(original, 0, path("l"));
    ASSERT_TRUE(pack(path("l"), path("longpacked.sty"), 0));
    expectsamecontent(original, 0, path("longpacked.sty"), 0);
}
