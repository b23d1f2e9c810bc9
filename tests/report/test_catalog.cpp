// The catalogue of a collection: a row per slot holding what the style reader reads, a row with its
// problem for every file that cannot be read, the same rows in the same order whatever the threads, CSV
// a spreadsheet reads back, and the duplicate column.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "report/CatalogWriter.h"
#include "report/StyleCatalog.h"
#include "report/StyleReport.h"
#include "style/StyleReader.h"
#include "support/Json.h"
#include "support/ProgramRun.h"
#include "support/StyleFixture.h"

namespace {

namespace fs = std::filesystem;

// Runs the two steps of a catalogue in the test's own process: findfiles collects the paths, then
// read hands over one row after another. The callback appends to rows without a lock, so it relies
// on read never calling it from two threads at once. A message from the search fails the calling
// test, but the rows are still returned.
std::vector<CatalogRow> catalogue(const std::vector<std::string>& folders, int threads = 0) {
    MessageList messages;
    const std::vector<std::string> files = StyleCatalog::findfiles(folders, messages);
    EXPECT_EQ(messages.count(), 0) << (messages.count() ? messages.item(0) : "");
    std::vector<CatalogRow> rows;
    StyleCatalog catalog;
    EXPECT_TRUE(catalog.read(files, threads, [&](const CatalogRow& row) {
        rows.push_back(row);
        return true;
    }));
    return rows;
}

// Matches on the bare file name, so the folder plays no part and the first of two files with the
// same name wins. Slot -1 finds the row of a file refused as a whole. The pointer leads into rows,
// so the vector must outlive it and stay unchanged.
const CatalogRow* findrow(const std::vector<CatalogRow>& rows, const std::string& file, int slot) {
    for (const CatalogRow& row : rows)
        if (fs::path(row.file).filename() == file && row.slot == slot) return &row;
    return nullptr;
}

// A slot of one measure per given track of Var1 CV1, with its own note so slots differ in content.
void smallslot(StyleFixture& f, int slot, const std::string& name, int key, int metercode = defaultmetercode) {
    f.setname(slot, name);
    // The same meter code goes into the header and into the measures of both tracks, so that the
    // two agree.
    f.header(slot).meter = static_cast<uint8_t>(metercode);
    f.settrack(slot, 0, 0, 0, TrackBytes().measure(metercode).note(0, 100, 24, key).end());
    // The indices count from 0, so this track belongs to Var2 CV2 while the one above belongs to
    // Var1 CV1. That gives each small slot two variants with music, the 2 that the tests expect in
    // the variants column.
    f.settrack(slot, 1, 1, 2, TrackBytes().measure(metercode).note(0, 90, 48, key + 1).measure(metercode).end());
}

// Styles of the kinds the tests make: small ones, one with shared patterns and other meters, and one
// too large for the keyboard; besides the demo and the initialisation style.
void writecollection(const std::string& dir) {
    // Creates nested and deeper in one call; both must exist before the copies and writes below.
    // The collection comes to five style files, and the row counts in the tests depend on that
    // number.
    fs::create_directories(dir + "/nested/deeper");
    fs::copy_file(std::string(RESOURCE_DIR) + "/demo.sty", dir + "/demo.sty");
    fs::copy_file(std::string(RESOURCE_DIR) + "/init.sty", dir + "/nested/init.sty");
    StyleFixture small;
    smallslot(small, 0, "Alpha", 36);
    // Slots 1 and 3 stay unset, which gives the catalogue empty slots between and after used ones.
    smallslot(small, 2, "Gamma", 40, 18);
    ASSERT_TRUE(small.write(dir + "/small.sty"));

    StyleFixture shared;
    TrackBytes pattern;
    pattern.measure(37).note(0, 100, 96, 60).end();
    shared.setpattern(1, 7, pattern, 37);
    shared.setname(1, "Shared");
    // The header value is not the tempo itself: 200 here is read back as 230, which the first test
    // checks.
    shared.header(1).tempo = 200;
    shared.header(1).meter = 37;
    // The reference names pattern 7, the number under which setpattern stored it in this same
    // slot. Pattern, header and track all carry meter code 37.
    shared.settrack(1, 2, 0, 3, TrackBytes().reference(7, 0xC0, 37).measure(37).note(0, 80, 10, 50).end());
    ASSERT_TRUE(shared.write(dir + "/nested/deeper/shared.sty"));

    StyleFixture large;
    for (int slot : {0, 1}) {
        large.setname(slot, "Large" + std::to_string(slot));
        for (int index = 0; index < stylevariants; ++index)
            for (int t = 0; t < styletracks; ++t) {
                TrackBytes track;
                for (int m = 0; m < 8; ++m) {
                    track.measure();
                    // Each track gets 8 measures of 6 notes, 48 in all, starting at 0, 40 and so
                    // on up to 200 within the measure. Adding the slot to the key gives keys 40 to
                    // 45 in slot 0 and 41 to 46 in slot 1, so the two slots differ in content.
                    // Filling every track of every variant is what takes the file over the size
                    // limit.
                    for (int n = 0; n < 6; ++n) track.note(n * 40, 100, 30, 40 + n + slot);
                }
                large.settrack(slot, indexvariation(index), indexchordvariation(index), t, track.end());
            }
    }
    ASSERT_TRUE(large.write(dir + "/nested/large.sty"));
}

// Reads character by character with one state, inside or outside quotes. The result starts as one
// record with one empty field, so there is always a last field to append to.
std::vector<std::vector<std::string>> parsecsv(const std::string& text) {
    // RFC 4180: fields in quotes may hold commas, quotes doubled, line breaks; records end in CRLF.
    std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Taken afresh for each character, because the emplace_back calls below may move the
        // fields or records and leave an older reference dangling.
        std::string& field = records.back().back();
        if (quoted) {
            // The doubled quote must be tested before the closing one. In "Say ""Hi""" the pair
            // before Hi gives one quote; of the three at the end, the first two give another and
            // the last closes the field. The result is Say "Hi".
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            records.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            // Only CRLF outside quotes ends a record. A CR or LF alone is kept as part of the
            // field, so output with bare line feeds would run its records together and fail the
            // counts in the tests.
            records.emplace_back(1);
        } else {
            field += c;
        }
    }
    // The CRLF after the last record has already opened another one with a single empty field. It
    // is dropped here, so the size counts real records, and an empty text gives none.
    if (records.back().size() == 1 && records.back()[0].empty()) records.pop_back();
    return records;
}

}  // namespace

TEST(StyleCatalog, RowsHoldWhatTheStyleReaderReadsForEveryKindOfStyle) {
    const std::string dir = scratchdir("kinds");
    writecollection(dir);
    const std::vector<CatalogRow> rows = catalogue({dir});
    // Five files with a row for each slot, the empty slots included; a file refused as a whole
    // would give a single row and upset the count.
    ASSERT_EQ(rows.size(), 5u * styleslots);
    for (const CatalogRow& row : rows) {
        SCOPED_TRACE(row.file + " slot " + std::to_string(row.slot));
        EXPECT_EQ(row.problem, "");
        StyleReader reader;
        ASSERT_TRUE(reader.open(row.file, row.slot, 0, 0));
        const bool read = reader.read();
        // read may return false for an empty slot, which is no failure here; only a slot that
        // neither reads nor is empty stops the test.
        ASSERT_TRUE(read || reader.isempty());
        EXPECT_EQ(row.empty, reader.isempty());
        EXPECT_EQ(row.name, reader.stylename());
        EXPECT_EQ(row.tempo, reader.tempo());
        EXPECT_EQ(row.meter, reader.meter());
        EXPECT_EQ(row.slotbytes, reader.slotsize(row.slot));
        int variants = 0;
        for (int index = 0; index < stylevariants; ++index) {
            ASSERT_TRUE(reader.choosevariant(indexvariation(index), indexchordvariation(index)));
            // Counts the variants independently of the catalogue: each one is chosen and read in
            // turn, and counts only if it has at least one measure.
            if ((reader.read() || reader.isempty()) && reader.variantmeasures() > 0) ++variants;
        }
        EXPECT_EQ(row.variants, variants);
        StyleReport report;
        MessageList messages;
        ASSERT_TRUE(report.read(row.file, row.slot, messages));
        // The report was asked for this one slot, so its entry is at index 0 whatever the slot
        // number.
        EXPECT_EQ(row.patterns, report.slots[0].patterns);
        EXPECT_EQ(row.filebytes, static_cast<int64_t>(fs::file_size(row.file)));
        // The limit itself still fits: 65520 bytes is not too large, 65521 is.
        EXPECT_EQ(row.toolarge, row.filebytes > 65520);
    }
    // What the styles were made of shows.
    const CatalogRow* shared = findrow(rows, "shared.sty", 1);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->tempo, 230);
    EXPECT_EQ(shared->patterns, 1);
    EXPECT_EQ(shared->variants, 1);
    const CatalogRow* small = findrow(rows, "small.sty", 0);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->variants, 2);
    EXPECT_TRUE(findrow(rows, "small.sty", 1)->empty);
    EXPECT_TRUE(findrow(rows, "large.sty", 0)->toolarge);
    EXPECT_EQ(findrow(rows, "large.sty", 0)->variants, 36);
    EXPECT_EQ(findrow(rows, "demo.sty", 0)->variants, 36);
}

TEST(StyleCatalog, EveryKindOfDamagedFileGivesItsRowAndProblem) {
    const std::string dir = scratchdir("damaged");
    StyleFixture good;
    smallslot(good, 0, "Good", 36);
    smallslot(good, 1, "Second", 38);
    const std::vector<uint8_t> bytes = good.build();

    std::vector<uint8_t> head = bytes;
    StyleFixture::poke16(head, 24, 0xFFF0);  // the size directory lies outside the file
    std::vector<uint8_t> truncated = bytes;
    // The cut falls 200 bytes into the style of slot 1, so slot 0 stays whole and must still be
    // read.
    truncated.resize(good.styleoffset(1) + 200);
    std::vector<uint8_t> offsets = bytes;
    StyleFixture::poke16(offsets, good.offsetentryposition(1, 217), 1167);  // a pattern ends before the data
    std::vector<uint8_t> other = bytes;
    // Only the fifth byte changes; the four before it still mark a KORG file, hence the longer
    // message than for plain text.
    other[4] = 'M';
    StyleFixture invalid;
    invalid.setname(0, "Invalid");
    invalid.settrack(0, 1, 0, 2, TrackBytes().measure().raw(0x05, 0x01, 0x02, 0x03).note(0, 100, 10, 42).end());
    StyleFixture mismatch;
    mismatch.setname(0, "Mismatch");
    // Three measures in the track against a count of 2 given as the last argument.
    mismatch.settrack(0, 0, 0, 0, TrackBytes().measure().measure().measure().end(), 2);

    struct Case {
        std::string file;
        std::vector<uint8_t> bytes;
        // -1 stands for the file as a whole, when no slot of it could be read.
        int slot;
        std::string problem;  // the beginning of the problem text
    };
    const std::vector<Case> cases = {
        {"text.sty", std::vector<uint8_t>(500, 'x'), -1, "not a style file"},
        {"zero.sty", {}, -1, "not a style file"},
        {"other.sty", other, -1, "not a style file (another kind of KORG file)"},
        {"head.sty", head, -1, "damaged head: style file is not a valid KORG i3 style"},
        {"truncated.sty", truncated, 1, "damaged at Var1 CV1: style file is truncated: style 1 needs"},
        {"offsets.sty", offsets, 1, "damaged at Var1 CV1: style file has invalid offset table"},
        {"invalid.sty", invalid.build(), 0, "invalid event (command 00) in Var2 CV1"},
        {"mismatch.sty", mismatch.build(), 0, "measure count differs from the header in Var1 CV1"},
    };
    for (const Case& c : cases) ASSERT_TRUE(StyleFixture::writefile(dir + "/" + c.file, c.bytes)) << c.file;
    // Opening a FIFO for reading normally blocks until a writer appears, and none comes here, so
    // the catalogue has to judge it by its type or the test would hang.
    ASSERT_EQ(mkfifo((dir + "/fifo.sty").c_str(), 0600), 0);
    ASSERT_TRUE(writefile(dir + "/huge.sty", "KORG"));
    // 17 MiB is 17825792 bytes, one MiB over the limit.
    fs::resize_file(dir + "/huge.sty", 17 * 1024 * 1024);  // sparse: it takes no room
    // Not named ".sty": a style file by content is listed, anything else is not.
    ASSERT_TRUE(good.write(dir + "/style.bak"));
    ASSERT_TRUE(writefile(dir + "/notes.txt", "a text"));

    const std::vector<CatalogRow> rows = catalogue({dir});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const CatalogRow* row = findrow(rows, c.file, c.slot);
        ASSERT_NE(row, nullptr);
        // rfind from position 0 can match only at the very start, so this tests for a prefix;
        // details that follow in the message are left open.
        EXPECT_EQ(row->problem.rfind(c.problem, 0), 0u) << row->problem;
    }
    ASSERT_NE(findrow(rows, "fifo.sty", -1), nullptr);
    EXPECT_EQ(findrow(rows, "fifo.sty", -1)->problem, "not a regular file (a FIFO)");
    ASSERT_NE(findrow(rows, "huge.sty", -1), nullptr);
    EXPECT_EQ(findrow(rows, "huge.sty", -1)->problem,
              "too large to be a style file: 17825792 bytes, a style file may have 16 MiB at most");
    // The undamaged slot of a damaged file is read as usual.
    ASSERT_NE(findrow(rows, "truncated.sty", 0), nullptr);
    EXPECT_EQ(findrow(rows, "truncated.sty", 0)->problem, "");
    EXPECT_EQ(findrow(rows, "truncated.sty", 0)->name, "Good");
    EXPECT_EQ(findrow(rows, "mismatch.sty", 1)->problem, "");
    ASSERT_NE(findrow(rows, "style.bak", 0), nullptr);
    EXPECT_EQ(findrow(rows, "style.bak", 0)->name, "Good");
    EXPECT_EQ(findrow(rows, "notes.txt", -1), nullptr);
    // Files named ".sty" come first, each group in path order.
    EXPECT_EQ(fs::path(rows.back().file).filename(), "style.bak");
    // The last styleslots rows belong to style.bak, and the loop stops before them, comparing only
    // rows of files named ".sty". Equal paths are allowed because the slots of one file share
    // theirs.
    for (size_t i = 1; i + styleslots < rows.size(); ++i) EXPECT_LE(rows[i - 1].file, rows[i].file);
}

TEST(StyleCatalog, TheSameOutputAtEveryRunAndForAnyNumberOfThreads) {
    const std::string dir = scratchdir("order");
    writecollection(dir);
    StyleFixture f;
    for (int i = 0; i < 24; ++i) {
        const std::string number = std::to_string(i);
        std::string folder = dir + "/nested/";
        folder += std::to_string(i % 5);
        fs::create_directories(folder);
        // The fixture is kept from file to file, so slots add up: s4.sty has S4 in slot 0 and
        // still S1, S2 and S3 in the others. Many slots therefore repeat earlier ones, and the
        // duplicate column must also come out the same on any number of threads.
        smallslot(f, i % 4, std::string("S") + number, 30 + i);
        ASSERT_TRUE(f.write(folder + "/s" + number + ".sty"));
    }
    ASSERT_TRUE(writefile(dir + "/broken.sty", "no style"));
    std::map<std::string, std::string> outputs;
    for (const std::string threads : {"1", "2", "7", "64"}) {
        for (const std::string format : {"-csv", "-json", "-text"}) {
            std::vector<std::string> args = {"-catalog", ".", "-threads", threads};
            // "-text" is only a key for outputs and is not passed on; text is what the program
            // writes when no format is given.
            if (format != "-text") args.push_back(format);
            const ProgramRun run = runprogram("styleinfo", args, dir);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, "");
            std::string& first = outputs[format];
            if (first.empty()) first = run.out;
            EXPECT_EQ(run.out, first) << format << " on " << threads << " threads";
        }
    }
    // And on all cores, a second time.
    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(runprogram("styleinfo", {"-catalog", ".", "-csv"}, dir).out, outputs["-csv"]);
    // One heading, four slots for each of 29 readable files, and one row for broken.sty: 1 + 116 +
    // 1 = 118 records.
    EXPECT_EQ(parsecsv(outputs["-csv"]).size(), 1u + 4u * (5 + 24) + 1);
}

TEST(StyleCatalog, CsvQuotesCommasQuotesAndEightBitNamesSoTheyReadBack) {
    const std::string dir = scratchdir("csv");
    StyleFixture f;
    smallslot(f, 0, "Pop, Rock", 36);
    smallslot(f, 1, "Say \"Hi\"", 37);
    smallslot(f, 2, std::string("K\xE4se"), 38);  // Latin-1, as the keyboard writes it
    smallslot(f, 3, "Plain", 39);
    ASSERT_TRUE(f.write(dir + "/a,\"b\".sty"));
    const ProgramRun run = runprogram("styleinfo", {"-catalog", ".", "-csv"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(",\"Pop, Rock\","), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(",\"Say \"\"Hi\"\"\","), std::string::npos) << run.out;
    // Checked in the raw output because parsecsv removes quotes and could not show that a plain
    // field was written without them.
    EXPECT_NE(run.out.find(",Plain,"), std::string::npos) << run.out;
    const auto records = parsecsv(run.out);
    ASSERT_EQ(records.size(), 5u);
    const std::vector<std::string> heading = {"file",     "slot",     "name",      "tempo",    "meter",     "slotbytes",
                                              "variants", "patterns", "filebytes", "toolarge", "duplicate", "problem"};
    EXPECT_EQ(records[0], heading);
    // The names come out as UTF-8: the single byte E4 in the style becomes the pair C3 A4.
    const std::vector<std::string> names = {"Pop, Rock", "Say \"Hi\"", "K\xC3\xA4se", "Plain"};
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_EQ(records[i + 1].size(), heading.size());
        EXPECT_EQ(records[i + 1][0], "a,\"b\".sty");
        EXPECT_EQ(records[i + 1][1], std::to_string(i));
        EXPECT_EQ(records[i + 1][2], names[i]);
        EXPECT_EQ(records[i + 1][4], "4/4");
        EXPECT_EQ(records[i + 1][6], "2");
    }
    EXPECT_EQ(CatalogWriter::csvfield("two\r\nlines"), "\"two\r\nlines\"");
}

TEST(StyleCatalog, ADuplicateNamesTheEarlierSlotWithTheSameMusicWhateverItsName) {
    const std::string dir = scratchdir("duplicates");
    StyleFixture original;
    smallslot(original, 0, "Original", 36);
    smallslot(original, 1, "Other", 50);
    ASSERT_TRUE(original.write(dir + "/a.sty"));
    StyleFixture copy;
    smallslot(copy, 3, "Renamed", 36);  // the same music in another slot, under another name
    // A different tempo, like a different name or slot, must not hide that the music is the same.
    copy.header(3).tempo = 150;
    smallslot(copy, 2, "Changed", 37);  // one key apart: other music
    fs::create_directories(dir + "/b");
    ASSERT_TRUE(copy.write(dir + "/b/copy.sty"));
    const std::vector<CatalogRow> rows = catalogue({dir});
    const CatalogRow* renamed = findrow(rows, "copy.sty", 3);
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(fs::path(renamed->duplicatefile).filename(), "a.sty");
    EXPECT_EQ(renamed->duplicateslot, 0);
    // No other row may name a duplicate. That covers the original in a.sty, which comes first in
    // path order, and the empty slots, which must not count as copies of one another.
    for (const CatalogRow& row : rows)
        if (&row != renamed) {
            EXPECT_EQ(row.duplicateslot, -1) << row.file << " " << row.slot;
        }

    const ProgramRun text = runprogram("styleinfo", {"-catalog", "."}, dir);
    EXPECT_NE(text.out.find("same as a.sty 0"), std::string::npos) << text.out;
}

TEST(StyleCatalog, JsonFitsTheCatalogueOfTheSchema) {
    const std::string dir = scratchdir("json");
    writecollection(dir);
    ASSERT_TRUE(writefile(dir + "/broken.sty", "no style"));
    const ProgramRun run = runprogram("styleinfo", {"-catalog", ".", "-json"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    Json document;
    std::string error;
    ASSERT_TRUE(parsejson(run.out, document, error)) << error;
    Json schema;
    ASSERT_TRUE(parsejson(readfile(SCHEMA_FILE), schema, error)) << error;
    // The catalogue's document is described under $defs; checked as the document of a schema of its own.
    Json catalogschema = schema["$defs"]["catalog"];
    // References inside the catalogue's schema point into $defs at the root, so the definitions
    // are added to this copy to let them resolve.
    catalogschema.members.emplace_back("$defs", schema["$defs"]);
    // A schema without content would find no fault in any document, so the check below means
    // something only if the definition is really there.
    ASSERT_FALSE(catalogschema["properties"].members.empty());
    for (const std::string& fault : checkschema(catalogschema, document)) ADD_FAILURE() << "schema: " << fault;
    ASSERT_EQ(document["rows"].items.size(), 5u * styleslots + 1);
    // broken.sty sorts before demo.sty and the nested folder. As a file refused as a whole it has
    // one row, whose slot is null in JSON.
    EXPECT_EQ(document["rows"][0]["file"].text, "broken.sty");
    EXPECT_EQ(document["rows"][0]["slot"].kind, Json::null);
    EXPECT_EQ(document["rows"][0]["problem"].text, "not a style file");
    EXPECT_EQ(document["files"].integer(), 6);
    EXPECT_EQ(document["problems"].integer(), 1);
}

TEST(StyleCatalog, AFolderThatIsNotThereIsReportedAndTheRestCatalogued) {
    const std::string dir = scratchdir("missing");
    ASSERT_TRUE(fs::copy_file(std::string(RESOURCE_DIR) + "/demo.sty", dir + "/demo.sty"));
    // The missing folder is named first, so this also shows that it does not stop the one after
    // it. The status is 1 even though the rows are written.
    const ProgramRun run = runprogram("styleinfo", {"-catalog", "gone", ".", "-csv"}, dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "gone: cannot find folder\n");
    EXPECT_EQ(parsecsv(run.out).size(), 1u + styleslots);

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // In the third case "-threads" comes last with no value, and the message shows an empty count.
    const Case cases[] = {
        {{"-catalog"}, 1, ""},  // no folder: the usage
        {{"-catalog", ".", "-threads", "0"}, 1, "invalid thread count 0: a number from 1 to 256 is expected\n"},
        {{"-catalog", ".", "-threads"}, 1, "invalid thread count : a number from 1 to 256 is expected\n"},
        {{"-catalog", ".", "-xml"}, 1, "invalid option -xml\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun bad = runprogram("styleinfo", c.args, dir);
        EXPECT_EQ(bad.status, c.status) << c.err;
        EXPECT_EQ(bad.err, c.err);
    }
    // The usage goes to standard output, which is why the first case above expects nothing in err
    // although the status is 1.
    EXPECT_EQ(runprogram("styleinfo", {"-catalog"}, dir).out.rfind("usage: styleinfo -catalog folder...", 0), 0u);
}
