// styleinfo as a user runs it: its JSON holds what the style reader reads, fits its schema, and bad files
// get the messages and exit status outwove gives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "report/ReportWriter.h"
#include "report/StyleReport.h"
#include "style/StyleReader.h"
#include "support/Json.h"
#include "support/ProgramRun.h"
#include "support/StyleFixture.h"

namespace {

std::string demostyle() {
    return std::string(RESOURCE_DIR) + "/demo.sty";
}

// A parse failure is recorded but does not end the test: the function returns a value, and gtest's
// ASSERT macros work only in functions that return void. The caller goes on with whatever
// parsejson left in json, so one broken document can bring several further failures.
Json parsed(const std::string& text) {
    Json json;
    std::string error;
    EXPECT_TRUE(parsejson(text, json, error)) << error;
    return json;
}

// The schema file is read and parsed once, on the first call, and kept for the rest of the run. A
// schema that does not parse is therefore reported in whichever test calls this first.
const Json& schema() {
    static const Json loaded = parsed(readfile(SCHEMA_FILE));
    return loaded;
}

// Holds a run to status 0, an empty error stream and the schema before a caller looks at values.
// Each schema fault becomes a failure of its own, so a single run lists them all, and the document
// is returned even after a failure.
Json styleinfojson(const std::vector<std::string>& args, const std::string& dir) {
    ProgramRun run = runprogram("styleinfo", args, dir);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    Json json = parsed(run.out);
    for (const std::string& fault : checkschema(schema(), json)) ADD_FAILURE() << "schema: " << fault;
    return json;
}

// Low byte first. The casts keep a byte of 0x80 or more from turning negative where char is
// signed: the bytes 50 D4 give 0x50 | 0xD400 = 54352. The caller must make sure that at + 1 lies
// inside the string.
int le16(const std::string& bytes, size_t at) {
    return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// The size directory's entry of a slot, read from the file's bytes.
int slotsizeinfile(const std::string& path, int slot) {
    // The size is the 16-bit value four bytes into the entry, after the three address bytes and
    // the one byte that StyleFixture::build writes there.
    return le16(readfile(path), StyleFixture::sizeentryposition(slot) + 4);
}

// Every value of a slot the reader reads, compared with the slot's part of the document.
void expectslotasread(const std::string& path, int slot, const Json& style) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    StyleReader reader;
    // A fatal failure leaves only this function, so a caller's loop goes on with the next slot.
    // Variation 0 and chord variation 0 are just a start: the settings compared first belong to
    // the whole slot, and the loop further down chooses each variant in turn.
    ASSERT_TRUE(reader.open(path, slot, 0, 0));
    const bool read = reader.read();
    // read() may return false for an empty slot, which is a valid result here; false for a slot
    // that is not empty is a failure.
    ASSERT_TRUE(read || reader.isempty());
    EXPECT_EQ(style["slot"].integer(), slot);
    EXPECT_EQ(style["empty"].flag, reader.isempty());
    EXPECT_EQ(style["name"].text, reader.stylename());
    EXPECT_EQ(style["tempo"].integer(), reader.tempo());
    EXPECT_EQ(style["meter"]["code"].integer(), reader.meter());
    EXPECT_EQ(style["meter"]["numerator"].integer(), metersignature(reader.meter()).numerator);
    // Taken from the file's size directory rather than from the reader, so the document's size is
    // checked against a second source.
    EXPECT_EQ(style["bytes"].integer(), slotsizeinfile(path, slot));
    for (int t = 0; t < styletracks; ++t) {
        const std::string name = trackname(t);
        // Some settings exist for certain tracks only. The three guards limit the comparison to
        // the tracks that have them.
        if (trackhasretrigger(t)) {
            EXPECT_EQ(style["retrigger"][name].flag, reader.retrigger(t)) << name;
        }
        if (trackhaswrap(t)) {
            EXPECT_EQ(style["wrap"][name].integer(), reader.wrap(t)) << name;
        }
        if (trackhastension(t)) {
            EXPECT_EQ(style["tension"][name].flag, reader.tension(t)) << name;
        }
        const Json& track = style["tracks"][static_cast<size_t>(t)];
        EXPECT_EQ(track["name"].text, name);
        // Channels run on from 10: track 0 is on 10 and track 5, the last, on 15.
        EXPECT_EQ(track["channel"].integer(), 10 + t);
        EXPECT_EQ(track["program"].integer(), reader.trackprogram(t)) << name;
        EXPECT_EQ(track["bank"].integer(), reader.trackbank(t)) << name;
        EXPECT_EQ(track["volume"].integer(), reader.trackvolume(t)) << name;
        EXPECT_EQ(track["pan"]["index"].integer(), reader.trackpan(t)) << name;
        EXPECT_EQ(track["pan"]["label"].text, panlabel(reader.trackpan(t))) << name;
    }
    // Fatal because the loop below picks variants by position; a shorter list would otherwise
    // bring a failure for each missing value.
    ASSERT_EQ(style["variants"].items.size(), 36u);
    for (int index = 0; index < stylevariants; ++index) {
        const int v = indexvariation(index);
        const int c = indexchordvariation(index);
        SCOPED_TRACE(variantname(v, c));
        // The choice has to come before read(): the key, measures, track lengths and chord map
        // compared below are meant to be those of this variant, not of the one before.
        ASSERT_TRUE(reader.choosevariant(v, c));
        ASSERT_TRUE(reader.read() || reader.isempty());
        const Json& variant = style["variants"][static_cast<size_t>(index)];
        EXPECT_EQ(variant["code"].text, variantcode(v, c));
        EXPECT_EQ(variant["name"].text, variantname(v, c));
        EXPECT_EQ(variant["key"]["code"].integer(), reader.variantkey());
        EXPECT_EQ(variant["measures"].integer(), reader.variantmeasures());
        for (int t = 0; t < styletracks; ++t)
            EXPECT_EQ(variant["bytes"][trackname(t)].integer(), static_cast<int>(reader.track(t).length()));
        // The reader maps a chord type to a chord variation, while the document lists the reverse,
        // the types that lead to this variant. So the map is turned round: a type joins the list
        // if its entry is c. Types are added in rising order and whole lists are compared, which
        // holds the document to that order too. A variant that no type leads to needs an empty
        // list.
        std::vector<std::string> chords;
        for (int type = 0; type < stylechordtypes; ++type)
            if (reader.chordmap(type) == c) chords.push_back(chordtypename(type));
        std::vector<std::string> listed;
        for (const Json& chord : variant["chords"].items) listed.push_back(chord.text);
        EXPECT_EQ(listed, chords);
    }
}

// A style as large as one slot gets with every part used: all 216 tracks hold measures, four of them
// borrowed from patterns, all 100 patterns are used, and the header holds the largest valid values.
// Events per track and the bytes that sharing saves follow from how it is made.
struct MaximalStyle {
    // First index the variant, second the track. Variant 0's track 0 borrows patterns 0, 37, 74
    // and 11 with 8 + 10 + 12 + 9 notes and holds 6 + 7 + 8 + 9 + 6 + 7 notes of its own: 39 + 43
    // = 82 events.
    std::vector<std::vector<int>> events = std::vector<std::vector<int>>(stylevariants, std::vector<int>(styletracks));
    // Loses the bytes of each pattern and gains four bytes for each note a track borrows. Over the
    // slot 8639 notes are borrowed and the patterns take 4800 bytes, so it ends at 4 x 8639 - 4800
    // = 29756.
    int sharingsaves = 0;

    static constexpr int meter = 37;  // 6/8: 288 units a measure
    static int patternnotes(int p) { return 8 + p % 5; }
    static int inlinenotes(int index, int track, int m) { return 6 + (index + track + m) % 4; }
    // 6 * index + track numbers the 216 tracks, so k = 0 alone reaches all 100 patterns. The steps
    // 0, 37, 74 and 111 differ modulo 100, so a track never borrows the same pattern twice.
    static int borrowed(int index, int track, int k) { return (6 * index + track + 37 * k) % stylepatterns; }

    // Fills one slot and works out the expected counts in the same loops, from the same helpers,
    // so that the two cannot drift apart. The slot comes to 1168 bytes of header, 4800 of patterns
    // and 216 tracks of 224 bytes on average: 54352. Larger note counts must keep it below 65536,
    // since sizes and offsets are stored in 16 bits.
    MaximalStyle(StyleFixture& fixture, int slot) {
        for (int p = 0; p < stylepatterns; ++p) {
            TrackBytes pattern;
            pattern.measure(meter);
            for (int n = 0; n < patternnotes(p); ++n) pattern.note(n * 30, 126, 20, 40 + n);
            pattern.end();
            fixture.setpattern(slot, p, pattern, meter);
            // A pattern costs its notes plus a measure event and an end event, four bytes each:
            // pattern 0 with 8 notes costs 4 + 32 + 4 = 40.
            sharingsaves -= static_cast<int>(pattern.bytes().size());
        }
        StyleHeader& h = fixture.header(slot);
        fixture.setname(slot, "MAXIMAL-10");
        // The header stores the tempo less 30: 210 here, for the 240 that the test expects in the
        // document.
        h.tempo = 240 - 30;
        h.meter = meter;
        // 0x3C sets bits 2 to 5, and 0x38 below sets bits 3 to 5. The test expects Bass, track 2,
        // to retrigger and Acc1, track 3, to have tension.
        h.retrigger = 0x3C;
        // Stored one below what the document shows: 11 here is the 12 expected for Acc3.
        h.wrap = {11, 11, 11, 11};
        h.tension = 0x38;
        for (int t = 0; t < styletracks; ++t) {
            h.trackprogram[t] = 127;
            h.trackbank[t] = t < 2 ? 2 : 0;
            h.trackvolume[t] = 127;
            // 6 * t gives 0, 6, 12, 18 and 24; t / 5 is 1 for the last track only and takes it
            // from 30 to 31, the value labelled PRG.
            h.trackpan[t] = static_cast<uint8_t>(t * 6 + t / 5);  // L15 .. R15, and PRG for Acc3
        }
        // Variant 23 gets key 23, which the test expects as B minor; variant 24 starts again at 0.
        for (int i = 0; i < stylevariants; ++i) h.variantkey[i] = static_cast<uint8_t>(i % 24);
        // The modulo keeps an entry within the variation's own chord variations. Where the last
        // one is 5, the types map to 0, 1, 2, 3, 4, 5, 0 and so on.
        for (int v = 0; v < stylevariations; ++v)
            for (int c = 0; c < stylechordtypes; ++c)
                h.chordmap[v][c] = static_cast<uint8_t>(c % (lastchordvariation(v) + 1));
        for (int index = 0; index < stylevariants; ++index) {
            for (int t = 0; t < styletracks; ++t) {
                TrackBytes track;
                int count = 0;
                for (int k = 0; k < 4; ++k) {
                    const int p = borrowed(index, t, k);
                    track.reference(p, 0xC0, meter);
                    count += patternnotes(p);
                    // A borrowed and an inline measure both begin with one four-byte event, so
                    // only the notes are saved: 48 bytes for a pattern of 12.
                    sharingsaves += 4 * patternnotes(p);
                }
                // Six inline measures after the four borrowed ones make ten, the count that
                // settrack puts into the header and the test expects of each variant.
                for (int m = 0; m < 6; ++m) {
                    track.measure(meter);
                    for (int n = 0; n < inlinenotes(index, t, m); ++n) track.note(n * 40, 100, 30, 50 + n);
                    count += inlinenotes(index, t, m);
                }
                track.end();
                events[static_cast<size_t>(index)][static_cast<size_t>(t)] = count;
                fixture.settrack(slot, indexvariation(index), indexchordvariation(index), t, track);
            }
        }
    }
};

}  // namespace

TEST(Styleinfo, DemoStyleJsonHoldsWhatTheReaderReads) {
    const std::string dir = scratchdir("demo");
    const Json json = styleinfojson({demostyle(), "-json"}, dir);
    EXPECT_EQ(json["file"].text, demostyle());
    const auto bytes = static_cast<int64_t>(std::filesystem::file_size(demostyle()));
    EXPECT_EQ(static_cast<int64_t>(json["bytes"].value), bytes);
    EXPECT_EQ(json["limit"].integer(), 65520);
    EXPECT_EQ(static_cast<int64_t>(json["room"].value), 65520 - bytes);
    // Fatal, since the loop and the lines after it pick the styles by position.
    ASSERT_EQ(json["styles"].items.size(), 4u);
    for (int slot = 0; slot < styleslots; ++slot)
        expectslotasread(demostyle(), slot, json["styles"][static_cast<size_t>(slot)]);
    // The demo's slot 0 plays; the other three are the empty styles of the initialisation style.
    EXPECT_FALSE(json["styles"][0]["empty"].flag);
    EXPECT_GT(json["styles"][0]["patterns"]["count"].integer(), 0);
    // Above zero only if the notes that the tracks borrow would take more bytes than the patterns
    // themselves do.
    EXPECT_GT(json["styles"][0]["sharingsaves"].integer(), 0);
    EXPECT_TRUE(json["styles"][1]["empty"].flag);
}

TEST(Styleinfo, MaximalStylesJsonHoldsWhatTheReaderReadsAndWhatTheyWereMadeOf) {
    const std::string dir = scratchdir("maximal");
    // Two full slots: the file is then too large for the keyboard.
    StyleFixture fixture;
    const MaximalStyle style(fixture, 0);
    // Made for its effect on slot 2 and not read again: both slots get the same content, so the
    // expected values in style serve for both.
    const MaximalStyle again(fixture, 2);
    const std::string path = dir + "/maximal.sty";
    ASSERT_TRUE(fixture.write(path));
    ASSERT_GT(fixture.stylesize(0), 50000u) << "the fixture is meant to come near the 65535 bytes of a slot";

    const Json json = styleinfojson({"-json", path}, dir);
    const auto bytes = static_cast<int64_t>(std::filesystem::file_size(path));
    ASSERT_GT(bytes, 65520);
    // Negative here: 96 bytes of file head, two slots of 54352 and two empty ones of 1168 make
    // 111136, and 65520 - 111136 = -45616. The report must still end with status 0, which
    // styleinfojson checks.
    EXPECT_EQ(static_cast<int64_t>(json["room"].value), 65520 - bytes);
    ASSERT_EQ(json["styles"].items.size(), 4u);
    for (int slot = 0; slot < styleslots; ++slot)
        expectslotasread(path, slot, json["styles"][static_cast<size_t>(slot)]);
    for (int slot : {0, 2}) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const Json& s = json["styles"][static_cast<size_t>(slot)];
        EXPECT_EQ(s["name"].text, "MAXIMAL-10");
        EXPECT_EQ(s["tempo"].integer(), 240);
        EXPECT_EQ(s["meter"]["numerator"].integer(), 6);
        EXPECT_EQ(s["meter"]["denominator"].integer(), 8);
        EXPECT_EQ(s["wrap"]["Acc3"].integer(), 12);
        EXPECT_TRUE(s["retrigger"]["Bass"].flag);
        EXPECT_TRUE(s["tension"]["Acc1"].flag);
        EXPECT_EQ(s["tracks"][0]["pan"]["label"].text, "L15");
        EXPECT_EQ(s["tracks"][5]["pan"]["label"].text, "PRG");
        EXPECT_EQ(s["patterns"]["count"].integer(), 100);
        EXPECT_EQ(s["sharingsaves"].integer(), style.sharingsaves);
        EXPECT_EQ(s["bytes"].integer(), static_cast<int>(fixture.stylesize(slot)));
        EXPECT_EQ(s["variants"][23]["key"]["name"].text, "B minor");
        for (int index = 0; index < stylevariants; ++index) {
            const Json& variant = s["variants"][static_cast<size_t>(index)];
            EXPECT_EQ(variant["measures"].integer(), 10);
            for (int t = 0; t < styletracks; ++t)
                EXPECT_EQ(variant["events"][trackname(t)].integer(),
                          style.events[static_cast<size_t>(index)][static_cast<size_t>(t)])
                    << variantname(indexvariation(index), indexchordvariation(index)) << " " << trackname(t);
        }
    }
    // Slot 1 lies between the two full slots, so values carried over from slot 0 would show here.
    // Its key is left at the fixture's default.
    EXPECT_TRUE(json["styles"][1]["empty"].flag);
    EXPECT_EQ(json["styles"][1]["variants"][0]["key"]["name"].text, "C major");
}

TEST(Styleinfo, OneSlotAsTextAndAsJson) {
    const std::string dir = scratchdir("oneslot");
    const Json json = styleinfojson({demostyle(), "0", "-j"}, dir);
    // With a style number the list holds that slot alone, at position 0 whatever its number is.
    // The run also shows that -j is taken for -json.
    ASSERT_EQ(json["styles"].items.size(), 1u);
    expectslotasread(demostyle(), 0, json["styles"][0]);

    ProgramRun text = runprogram("styleinfo", {demostyle(), "0"}, dir);
    EXPECT_EQ(text.status, 0);
    const Json& s = json["styles"][0];
    // The expected text is put together from the JSON's values, so the two forms of the report
    // must agree. Only the meter is written out.
    EXPECT_NE(text.out.find("style 0: " + s["name"].text + "\n  tempo " + std::to_string(s["tempo"].integer()) +
                            ", meter 4/4\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find(std::to_string(s["bytes"].integer()) + " bytes, " +
                            std::to_string(s["patterns"]["count"].integer()) + " patterns of " +
                            std::to_string(s["patterns"]["bytes"].integer()) + " bytes; pattern sharing saves " +
                            std::to_string(s["sharingsaves"].integer()) + " bytes\n"),
              std::string::npos)
        << text.out;
    EXPECT_EQ(text.out.find("style 1:"), std::string::npos);
}

TEST(Styleinfo, SharingSavesWhatTheBorrowedMeasuresWouldTakeInline) {
    const std::string dir = scratchdir("sharing");
    // Pattern 4: one measure of three notes (4 + 12 + 4 bytes); borrowed by three measures of two tracks,
    // so inline they would take 3 x 12 bytes more. Pattern 9 holds data that nothing borrows.
    StyleFixture fixture;
    TrackBytes pattern;
    pattern.measure().note(0, 100, 96, 60).note(96, 100, 96, 62).note(192, 100, 96, 64).end();
    fixture.setpattern(1, 4, pattern);
    TrackBytes unused;
    unused.measure().note(0, 100, 96, 70).end();
    fixture.setpattern(1, 9, unused);
    TrackBytes drum;
    // Two borrowed measures and an inline one make three measures; the five events take 20 bytes.
    drum.reference(4).measure().note(0, 80, 10, 36).reference(4).end();
    TrackBytes bass;
    bass.reference(4).end();
    fixture.settrack(1, 0, 0, 0, drum);
    // Variation 2 with chord variation 1 is variant 2 x 6 + 1 = 13, the index used below.
    fixture.settrack(1, 2, 1, 2, bass);
    ASSERT_TRUE(fixture.write(dir + "/shared.sty"));
    const Json json = styleinfojson({"-json", "shared.sty", "1"}, dir);
    const Json& s = json["styles"][0];
    EXPECT_EQ(s["patterns"]["count"].integer(), 2);
    EXPECT_EQ(s["patterns"]["bytes"].integer(), 20 + 12);
    // Three borrowings of three notes save 36 bytes. Both patterns count as cost, the unused one
    // too, which leaves 36 - 32 = 4.
    EXPECT_EQ(s["sharingsaves"].integer(), 3 * 12 - (20 + 12));
    // Borrowed notes count at each place where they play, and measure events do not count: three,
    // the track's own one, then three again.
    EXPECT_EQ(s["variants"][0]["events"]["Drum"].integer(), 3 + 1 + 3);
    EXPECT_EQ(s["variants"][0]["bytes"]["Drum"].integer(), static_cast<int>(drum.bytes().size()));
    EXPECT_EQ(s["variants"][0]["measures"].integer(), 3);
    EXPECT_EQ(s["variants"][13]["events"]["Bass"].integer(), 3);
    EXPECT_EQ(s["variants"][1]["events"]["Drum"].integer(), 0);
}

TEST(Styleinfo, EventsAreThoseTheConversionPlays) {
    // Var1 CV1: the header gives no measure, so its drum note plays nowhere. Var1 CV2: an invalid event
    // after the bass's first note ends that measure. Var1 CV3: the header gives one of the two measures.
    const std::string dir = scratchdir("played");
    StyleFixture fixture;
    TrackBytes drum;
    drum.measure().note(0, 100, 96, 36).end();
    fixture.settrack(0, 0, 0, 0, drum);
    // Has to follow settrack, which raises the count to 1 for the drum's measure; a zero set
    // earlier would be overwritten.
    fixture.header(0).variantmeasures[0] = 0;
    TrackBytes bass;
    // The four zero bytes stand between the two notes of the first measure, so the note at 96 is
    // lost, while the second measure's note still plays.
    bass.measure().note(0, 100, 96, 36).raw(0, 0x00, 0, 0).note(96, 100, 96, 38).measure().note(0, 100, 96, 40).end();
    fixture.settrack(0, 0, 1, 2, bass);
    TrackBytes acc;
    acc.measure().note(0, 100, 96, 60).note(96, 100, 96, 62).measure().note(0, 100, 96, 64).end();
    fixture.settrack(0, 0, 2, 3, acc);
    // Replaces the 2 that settrack took from the track, so two of its three notes remain.
    fixture.header(0).variantmeasures[2] = 1;
    ASSERT_TRUE(fixture.write(dir + "/played.sty"));

    const Json json = styleinfojson({"-json", "played.sty", "0"}, dir);
    const Json& variants = json["styles"][0]["variants"];
    EXPECT_EQ(variants[0]["events"]["Drum"].integer(), 0);
    EXPECT_EQ(variants[1]["events"]["Bass"].integer(), 1 + 1);
    EXPECT_EQ(variants[2]["events"]["Acc1"].integer(), 2);

    // What outwove writes of the same variants: the notes counted above and no other.
    ProgramRun out = runprogram("outwove", {"-o", "p_", "played.sty"}, dir);
    ASSERT_EQ(out.status, 0) << out.out << out.err;
    // The chunk is the track number plus 2: Drum, track 0, is in chunk 2, Bass in 4 and Acc1 in 5.
    // File names count from 1, so p_v13.mid belongs to variants[2].
    const struct {
        const char* file;
        int chunk;
        size_t notes;
    } written[] = {{"p_v11.mid", 2, 0}, {"p_v12.mid", 4, 2}, {"p_v13.mid", 5, 2}};
    for (const auto& w : written) {
        size_t notes = 0;
        // chunklines cuts off the chunk number but leaves the time, so there is a space before
        // "noteon" to search for. Each match adds true, that is 1.
        for (const std::string& line : chunklines(dumpmidi(dir + "/" + w.file), w.chunk))
            notes += line.find(" noteon ") != std::string::npos;
        EXPECT_EQ(notes, w.notes) << w.file;
    }
}

// outwove serves as the reference: both programs get the same file and slot, so no message has to
// be written out here and a new wording needs no change as long as both use it.
TEST(Styleinfo, BadFilesGetTheMessagesAndStatusOfOutwove) {
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;  // empty: no file
        std::string slot;
    };
    StyleFixture good;
    good.settrack(0, 0, 0, 0, TrackBytes().measure().note(0, 100, 96, 36).end());
    std::vector<uint8_t> offsets = good.build();
    // Entry 0 is the start of the data and entries 1 to 216 are the ends of the tracks, so 217 is
    // the end of pattern 0. 1167 is one below the 1168 bytes of the header, where the data starts.
    StyleFixture::poke16(offsets, good.offsetentryposition(0, 217), 1167);  // a pattern ends before the data start
    std::vector<uint8_t> truncated = good.build();
    // Slot 3 is empty and consists of its 1168-byte header alone, so a cut of 100 bytes falls
    // inside it. That is why this case asks for style 3.
    truncated.resize(truncated.size() - 100);
    std::vector<uint8_t> other = good.build();
    // Byte 4 is where build() puts kind_; the four letters before it stay as they are, so the file
    // differs from a style in its kind alone.
    other[4] = 'M';
    const Case cases[] = {
        {"missing", {}, "0"},
        {"no style", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0}, "0"},
        {"other KORG file", other, "0"},
        {"style number 4", good.build(), "4"},
        {"style number -1", good.build(), "-1"},
        {"invalid offset table", offsets, "0"},
        {"truncated", truncated, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = scratchdir("bad");
        if (!c.bytes.empty()) {
            ASSERT_TRUE(StyleFixture::writefile(dir + "/bad.sty", c.bytes));
        }
        const ProgramRun outwove = runprogram("outwove", {"-o", "x_", "bad.sty", c.slot}, dir);
        const ProgramRun styleinfo = runprogram("styleinfo", {"bad.sty", c.slot}, dir);
        const ProgramRun json = runprogram("styleinfo", {"bad.sty", c.slot, "-json"}, dir);
        // Fatal: had outwove accepted the file, there would be no message to compare with.
        ASSERT_NE(outwove.status, 0) << outwove.out;
        EXPECT_NE(styleinfo.status, 0);
        EXPECT_NE(json.status, 0);
        // The same messages, on the standard error stream: a report redirected into a file holds none.
        EXPECT_EQ(styleinfo.err, outwove.out);
        EXPECT_EQ(json.err, outwove.out);
        EXPECT_EQ(styleinfo.out, "");
        EXPECT_EQ(json.out, "");
        // rfind limited to position 0 finds the text only at the very start, which makes it a test
        // of the prefix.
        EXPECT_EQ(styleinfo.err.rfind("bad.sty: ", 0), 0u) << styleinfo.err;
    }
}

TEST(Styleinfo, UsageAndOptions) {
    const std::string dir = scratchdir("usage");
    const std::string usagetext =
        "usage: styleinfo filename.sty [style#] [-json]\n"
        "       styleinfo -catalog folder... [-csv | -json] [-threads N]\n"
        "style#\tstyle number 0 to 3 (default: all four styles)\n"
        "-json\tprint the report as one JSON document\n"
        "-catalog\tone row per slot of every style file below the folders (styleinfo -catalog -help)\n"
        "--\tend of the options: a file name may begin with \"-\"\n";
    // A call without arguments is an error, so the usage goes to the error stream with a nonzero
    // status. Asked for with -help, the same text goes to standard output with status 0, even if a
    // file name follows.
    const ProgramRun none = runprogram("styleinfo", {}, dir);
    EXPECT_EQ(none.err, usagetext);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.status, 0);
    for (const char* option : {"-help", "--help"}) {
        const ProgramRun help = runprogram("styleinfo", {option, demostyle()}, dir);
        EXPECT_EQ(help.out, usagetext) << option;
        EXPECT_EQ(help.status, 0) << option;
    }
    // After "--" a name that begins with "-" is the style file (then the slot), not an option.
    std::filesystem::copy_file(demostyle(), dir + "/-d.sty");
    const ProgramRun dashed = runprogram("styleinfo", {"-json", "--", "-d.sty", "0"}, dir);
    EXPECT_EQ(dashed.status, 0) << dashed.err;
    EXPECT_EQ(dashed.err, "");
    EXPECT_NE(dashed.out.find("\"name\": \"Pop Groove\""), std::string::npos) << dashed.out;
    // An unknown option is named on the error stream and passed over; the run goes on to report
    // slot 2 and ends with status 0.
    const ProgramRun unknown = runprogram("styleinfo", {"-x", demostyle(), "2"}, dir);
    EXPECT_EQ(unknown.status, 0);
    EXPECT_EQ(unknown.err, "invalid option -x\n");
    EXPECT_NE(unknown.out.find("style 2: UserStyle3 (empty)\n"), std::string::npos) << unknown.out;
}

TEST(StyleReport, NamesThatAreNoUtf8BecomeLatin1InJson) {
    // Filled in by hand instead of by read(), so that the names can hold exactly the bytes under
    // test.
    StyleReport report;
    report.path = "caf\xc3\xa9.sty";  // UTF-8 stays
    SlotReport slot;
    slot.name = "Gr\xfc\xdf \"1\"";  // Latin-1 bytes of the keyboard, and quotes
    slot.variants.resize(stylevariants);
    report.slots.push_back(slot);
    Json json;
    std::string error;
    ASSERT_TRUE(parsejson(reportjson(report), json, error)) << error;
    EXPECT_EQ(json["file"].text, "caf\xc3\xa9.sty");
    // A Latin-1 byte from 0x80 up becomes two bytes: 0xFC gives 0xC0 | 3 = C3 and 0x80 | 0x3C =
    // BC, and 0xDF gives C3 9F. The quotes come back unchanged, so the writer must have escaped
    // them.
    EXPECT_EQ(json["styles"][0]["name"].text, "Gr\xc3\xbc\xc3\x9f \"1\"");
}

TEST(StyleReport, DamagedHeadersGiveAMessageOrAReport) {
    // Every byte of the file head and of slot 0's header changed in turn: each read ends with a report of
    // four slots or with a message, and the JSON of a report parses.
    const std::string clean = readfile(demostyle());
    const std::string dir = scratchdir("damaged");
    // 96 bytes of file head and 1168 of header make 1264 files. Each starts from the clean copy,
    // so exactly one byte differs.
    for (size_t at = 0; at < 96 + 1168; ++at) {
        std::string changed = clean;
        // XOR with a nonzero value changes any byte, so no round runs on the undamaged file.
        changed[at] = static_cast<char>(changed[at] ^ 0x5A);
        ASSERT_TRUE(writefile(dir + "/damaged.sty", changed));
        StyleReport report;
        MessageList messages;
        // Refusing the file is a valid outcome, but only together with a message for the user.
        if (!report.read(dir + "/damaged.sty", messages)) {
            EXPECT_GE(messages.count(), 1) << "byte " << at << ": refused without a message";
            continue;
        }
        EXPECT_EQ(report.slots.size(), 4u) << "byte " << at;
        // Writing the report costs more than reading it: a sample of the damaged files is written out.
        if (at % 12 != 0) continue;
        // Reached for the offsets 0, 12, 24 and so on whose file was accepted, at most 106 of the
        // 1264.
        Json json;
        std::string error;
        EXPECT_TRUE(parsejson(reportjson(report), json, error)) << "byte " << at << ": " << error;
        EXPECT_FALSE(reporttext(report).empty());
    }
}
