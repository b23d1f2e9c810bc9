/*
 * Tests the creation, opening, editing and rewriting of style files that hold four slots, mostly
 * by comparing the resulting bytes with expected ones. Helpers build an input file in a scratch
 * directory, a StyleWriter opens one slot of it, and the test edits fields directly or fills the
 * writer's builder and calls insertstyle. The result is then read back raw or through a
 * StyleReader. In the usual layout a 32-byte head is followed by the names at 32, the size
 * directory at 72 and the styles from 96, each starting with a header of 1168 bytes; most offsets
 * below are built from these numbers. Failure tests also check the exact messages and that
 * existing files and the directory listing are unchanged.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "style/EmptyStyleFile.h"
#include "style/FileUtilities.h"
#include "style/StyleBuilder.h"
#include "style/StyleCursor.h"
#include "style/StyleHeader.h"
#include "style/StyleReader.h"
#include "style/StyleWriter.h"
#include "support/StyleFixture.h"
#include "test_styleencoder_files.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// A scratch directory of its own for each test.
std::string scratchdir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir =
        fs::path(TEST_TMP_DIR) / (std::string("writer_") + info->test_suite_name() + "_" + info->name());
    // Leftovers of an earlier run would break the tests that compare the whole directory listing.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

// A file that cannot be opened gives an empty vector, the same as an empty file, so callers check
// the size or content.
Bytes readfile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writefile(const std::string& path, const Bytes& bytes) {
    return StyleFixture::writefile(path, bytes);
}

// Low byte first. Using at() turns a file that is too short into an exception, which fails the
// test instead of reading past the end.
uint32_t le16(const Bytes& b, size_t at) {
    return b.at(at) | (b.at(at + 1) << 8);
}

// The size directory of a file: (address, size) per slot.
std::vector<std::pair<uint32_t, uint32_t>> sizedirectory(const Bytes& b) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (size_t s = 0; s < 4; ++s) {
        // The fixed position 72 holds only for files with the usual head, not for one whose
        // directories were moved.
        const size_t e = 72 + 6 * s;
        // The three address bytes are stored low, high, middle. Address 4208 is 0x1070 and lies in
        // the file as 70 00 10, which is why the second byte is shifted by 16 and the third by 8.
        out.emplace_back(b.at(e) | (b.at(e + 2) << 8) | (b.at(e + 1) << 16), le16(b, e + 4));
        EXPECT_EQ(b.at(e + 3), 4);
    }
    return out;
}

// Comparing the whole list lets a test catch an extra message as well as a missing one.
std::vector<std::string> messagesof(const MessageList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i) out.emplace_back(list.item(i));
    return out;
}

std::vector<std::string> files(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    // The directory iterator gives no particular order, so the names are sorted before they are
    // compared.
    std::sort(out.begin(), out.end());
    return out;
}

// Header values a new style inherits from the initialisation style.
StyleHeader initdefaults() {
    StyleHeader h = StyleHeader::empty();
    // The header stores the tempo less 30, so 90 here means 120 bpm.
    h.tempo = 120 - 30;
    h.meter = 19;
    h.wrap.fill(8);
    h.unused10 = 0x11;
    h.trackbank = {2, 2, 0, 0, 0, 0};
    h.trackprogram = {0, 1, 33, 0, 48, 24};
    h.trackvolume.fill(100);
    h.trackpan.fill(15);
    for (int i = 0; i < stylevariants; ++i) h.variantmeasures[i] = 2;
    for (auto& row : h.chordmap) row.fill(1);
    h.patternmeter.fill(0x77);  // the new file writes its own empty pattern table
    // 999 is no offset a new file should contain. If it turned up in the result, the old table
    // would have been copied instead of rebuilt.
    h.offsettable.fill(999);
    return h;
}

// A style file whose slots have the given sizes (each at least a header): slot s gets one
// Var1 CV1 Drum track of the size needed.
Bytes fixturefile(const std::vector<uint32_t>& sizes) {
    StyleFixture f;
    for (int s = 0; s < 4; ++s) {
        f.setname(s, "Slot" + std::to_string(s));
        // The subtraction is unsigned: a size below 1168 would wrap to a huge number and the loop
        // below would write that many notes.
        const uint32_t data = sizes[static_cast<size_t>(s)] - 1168;
        if (data == 0) continue;
        TrackBytes t;
        t.measure();
        // The measure mark and the end take 4 bytes each, and each note 4 more. For a size of
        // 3000, data is 1832, the loop runs 456 times, and 456 * 4 + 8 gives 1832 again. Sizes
        // must therefore leave a multiple of 4, and at least 8, above the header.
        for (uint32_t n = 0; n + 8 < data; n += 4) t.note(static_cast<int>(n % 384), 100, 10, 36 + s);
        t.end();
        f.settrack(s, 0, 0, 0, t);
    }
    return f.build();
}

// Fills a builder with one Var1 CV1 Drum measure of `notes` distinct notes: a style of
// 1168 + 4 * (notes + 2) bytes, and 8 bytes for each of the five other tracks of the variant.
void onemeasure(StyleBuilder& b, int notes) {
    // Every note starts at its own unit and lasts one unit, so no two are equal and each one
    // counts in the size.
    for (int n = 0; n < notes; ++n)
        b.addnote(0, 0, true, 0, static_cast<uint32_t>(n), true, 0, static_cast<uint32_t>(n) + 1, 100, 40);
    // The callback gives the same meter, 19, for every measure it is asked about.
    b.finishvariant(0, [](uint32_t) { return 19; });
}

}  // namespace

TEST(EmptyStyleFile, AddressesStepInSixteenByteUnits) {
    EXPECT_EQ(styleaddresses({1168, 1168, 1168, 1168}), (std::array<uint32_t, 4>{32, 1200, 2368, 3536}));
    // Each address is the previous one plus its size, rounded up to a multiple of 16: 1200 + 3000
    // = 4200 becomes 4208, and 4208 + 2000 = 6208 already fits. Only the addresses are rounded; in
    // the file the styles follow each other without a gap.
    EXPECT_EQ(styleaddresses({1168, 3000, 2000, 1168}), (std::array<uint32_t, 4>{32, 1200, 4208, 6208}));
    EXPECT_EQ(userstylename(0), "UserStyle1");
    EXPECT_EQ(userstylename(3), "UserStyle4");
}

TEST(StyleWriterCreate, NewFileFromTheInitialisationStyle) {
    const std::string dir = scratchdir();
    const std::string init = dir + "/init.sty";
    Bytes initbytes = emptystylefile(initdefaults());
    initbytes[5] = 0x42;                       // bytes the system does not interpret travel along
    initbytes[96 + 1168 * 2 + 11] = 100 - 30;  // slot 2 of the init style has its own tempo
    ASSERT_TRUE(writefile(init, initbytes));

    StyleWriter w;
    const std::string path = dir + "/new.sty";
    ASSERT_TRUE(w.createfrominit(path, init)) << (w.messages().count() ? w.messages().item(0) : "");
    // Creating a file opens no slot in the writer; openstyle is a separate call.
    EXPECT_FALSE(w.isopen());
    const Bytes b = readfile(path);
    // 96 bytes of head and directories plus four bare headers: 96 + 4 * 1168 = 4768.
    ASSERT_EQ(b.size(), 4768u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 5), "KORG9");
    EXPECT_EQ(b[5], 0x42);
    EXPECT_EQ(b[6], 4);
    EXPECT_EQ(std::string(b.begin() + 32, b.begin() + 72), "UserStyle1UserStyle2UserStyle3UserStyle4");
    EXPECT_EQ(sizedirectory(b),
              (std::vector<std::pair<uint32_t, uint32_t>>{{32, 1168}, {1200, 1168}, {2368, 1168}, {3536, 1168}}));
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        StyleCursor c(b.data() + 96 + 1168 * s, 1168);
        StyleHeader h;
        ASSERT_TRUE(h.decode(c));
        EXPECT_EQ(h.name(), userstylename(s));
        // Only slot 2 was given another tempo, so this also shows that each new slot takes its
        // header from the same slot of the initialisation style, not from slot 0 for all four.
        EXPECT_EQ(h.tempobpm(), s == 2 ? 100 : 120);
        EXPECT_EQ(h.unused10, 0x11);
        EXPECT_EQ(h.trackprogram[2], 33);
        EXPECT_EQ(h.variantmeasures[35], 2);
        EXPECT_EQ(h.chordmap[9][19], 1);
        // The source had 0x77 here. The expected 19 is the style's own meter, so the pattern table
        // is written anew while the variant measures and chord map above are inherited.
        for (int p = 0; p < stylepatterns; ++p) EXPECT_EQ(h.patternmeter[p], 19);
        for (int p = 0; p < stylepatterns; ++p) EXPECT_EQ(h.patternmeasures[p], 0);
        // An offset of 1168 is the end of the header. With all entries equal, every track has
        // length zero.
        for (int e = 0; e < styleoffsetentries; ++e) EXPECT_EQ(h.offsettable[e], 1168);
    }
    // The reader sees four empty styles.
    StyleReader r;
    ASSERT_TRUE(r.open(path, 3, 0, 0));
    // An empty style opens but has nothing to read, so read returns false and isempty tells this
    // apart from a damaged file.
    EXPECT_FALSE(r.read());
    EXPECT_TRUE(r.isempty());
    EXPECT_EQ(r.stylename(), "UserStyle4");
}

TEST(StyleWriterCreate, Failures) {
    const std::string dir = scratchdir();
    Bytes good = emptystylefile(initdefaults());
    Bytes semicolon = good;
    semicolon[4] = ';';
    // 2000 bytes hold slot 0 whole, up to 1264, and only a part of slot 1. The head alone looks
    // valid, so the check has to reach the later slots.
    Bytes shortfile(good.begin(), good.begin() + 2000);
    writefile(dir + "/semicolon.sty", semicolon);
    writefile(dir + "/short.sty", shortfile);
    writefile(dir + "/good.sty", good);
    struct Case {
        std::string init, target, message;
    };
    const Case cases[] = {
        {dir + "/missing.sty", dir + "/a.sty", "Initialization style not found!"},
        {dir + "/semicolon.sty", dir + "/a.sty", "Initialization style is not a valid KORG i3 file!"},
        {dir + "/short.sty", dir + "/a.sty", "Initialization style is not a valid KORG i3 file!"},
        {dir + "/good.sty", dir + "/no/such/dir/a.sty", "Cannot create new style file. Probably wrong path!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        StyleWriter w;
        EXPECT_FALSE(w.createfrominit(c.target, c.init));
        EXPECT_EQ(messagesof(w.messages()), std::vector<std::string>{c.message});
        // A refused creation leaves no target behind, not even an empty one.
        EXPECT_FALSE(fs::exists(c.target));
    }
    EXPECT_EQ(files(dir), (std::vector<std::string>{"good.sty", "semicolon.sty", "short.sty"}));
}

TEST(StyleWriterOpen, RefusesWhatIsNoStyleFile) {
    const std::string dir = scratchdir();
    const Bytes good = fixturefile({1168, 1168, 1168, 1168});
    // Writes a copy of the good file with one change and returns its path. The case table calls it
    // while it is being built, so all the files exist before the loop runs.
    auto variant = [&](const std::string& name, auto change) {
        Bytes b = good;
        change(b);
        writefile(dir + "/" + name, b);
        return dir + "/" + name;
    };
    struct Case {
        std::string path;
        int style;
        std::string message;
    };
    const Case cases[] = {
        {"", 0, "No valid style filename given!"},
        {variant("good.sty", [](Bytes&) {}), 4, "Style not found!"},
        {dir + "/good.sty", -1, "Style not found!"},
        {dir + "/missing.sty", 0, "Stylefile not found!"},
        {variant("byte6.sty", [](Bytes& b) { b[6] = 3; }), 0, "Not a valid KORG i3 style!"},
        {variant("kindM.sty", [](Bytes& b) { b[4] = 'M'; }), 0, "Not a valid KORG i3 style!"},
        {variant("nokorg.sty", [](Bytes& b) { b[0] = 'C'; }), 0, "Not a valid KORG i3 style!"},
        {variant("names0.sty", [](Bytes& b) { b[20] = 0; }), 0, "Not a valid KORG i3 style!"},
        {variant("names15.sty", [](Bytes& b) { b[20] = 15; }), 0, "Not a valid KORG i3 style!"},
        {variant("sizedir.sty",
                 [](Bytes& b) {
                     // This sets the position of the size directory to 0xFFF0, or 65520, far
                     // beyond the 4768 bytes of the file.
                     b[24] = 0xF0;
                     b[25] = 0xFF;
                 }),
         0, "Not a valid KORG i3 style!"},
        {variant("tiny.sty", [](Bytes& b) { b.resize(20); }), 0, "Not a valid KORG i3 style!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.style));
        StyleWriter w;
        EXPECT_FALSE(w.openstyle(c.path, c.style));
        EXPECT_EQ(messagesof(w.messages()), std::vector<std::string>{c.message});
        EXPECT_FALSE(w.isopen());
        // After a refusal the writer is in the closed state, with no builder left that a caller
        // could fill by mistake.
        EXPECT_EQ(w.builder(), nullptr);
    }
    StyleWriter w;
    ASSERT_TRUE(w.openstyle(dir + "/good.sty", 2));
    EXPECT_NE(w.builder(), nullptr);
    EXPECT_EQ(w.datastart(), 96);
    // The position counts the sizes of the slots before it: 96 + 2 * 1168 = 2432.
    EXPECT_EQ(w.styleoffset(), 96 + 2 * 1168);
    EXPECT_EQ(w.trailing(), 0);
    w.close();
    EXPECT_EQ(w.builder(), nullptr);
    // Closing resets the slot number to -1, as no slot is selected any more.
    EXPECT_EQ(w.style(), -1);
}

TEST(StyleWriterEditors, ReadAndWriteSingleFields) {
    const std::string dir = scratchdir();
    const std::string path = dir + "/edit.sty";
    writefile(path, fixturefile({1168, 1400, 1168, 1168}));
    const Bytes before = readfile(path);
    StyleWriter w;
    int value = 0, other = 0;
    bool flag = false;
    // Without an open style both setters and getters return false and do nothing else.
    EXPECT_FALSE(w.settempo(100)) << "no style open";
    EXPECT_FALSE(w.gettempo(value));
    ASSERT_TRUE(w.openstyle(path, 1));
    // Slot 1 starts right after the one bare header of slot 0, at 96 + 1168 = 1264.
    const size_t base = 96 + 1168;

    EXPECT_TRUE(w.setname("Pop"));
    // Valid tempos run from 40 to 240 bpm, both included. Rejected calls must leave the stored
    // value alone, which the read of 40 below confirms.
    EXPECT_TRUE(w.settempo(40));
    EXPECT_FALSE(w.settempo(241));
    EXPECT_FALSE(w.settempo(39));
    EXPECT_TRUE(w.gettempo(value));
    EXPECT_EQ(value, 40);
    // Track 1 takes no wrap value, while track 2 does; the accepted values run from 1 to 12.
    EXPECT_FALSE(w.setwrap(1, 5));
    EXPECT_TRUE(w.setwrap(2, 12));
    EXPECT_FALSE(w.setwrap(3, 13));
    EXPECT_FALSE(w.setwrap(3, 0));
    EXPECT_TRUE(w.getwrap(2, value));
    EXPECT_EQ(value, 12);
    // The arguments are two numbers for the variant, then the key from 0 to 11 and the minor flag.
    // The first four groups have six chord variations and the six others two, so (9, 1) is index 4
    // * 6 + 5 * 2 + 1 = 35, the last one.
    EXPECT_TRUE(w.setkey(9, 1, 9, 1));
    EXPECT_FALSE(w.setkey(9, 2, 0, 0));
    EXPECT_FALSE(w.setkey(0, 0, 12, 0));
    EXPECT_TRUE(w.getkey(9, 1, value, other));
    EXPECT_EQ(value, 9);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(w.getmeasures(0, 0), 1);
    EXPECT_EQ(w.getmeasures(4, 2), -1);
    EXPECT_TRUE(w.setchordvariation(4, 1, 1));
    EXPECT_FALSE(w.setchordvariation(4, 1, 2)) << "intros have two chord variations";
    EXPECT_TRUE(w.setchordvariation(0, 20, 5));
    EXPECT_FALSE(w.setchordvariation(0, 0, 1)) << "chord types count from 1 here";
    EXPECT_TRUE(w.getchordvariation(0, 20, value));
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(w.setprogram(5, 3, 77));
    EXPECT_TRUE(w.getprogram(5, value, other));
    EXPECT_EQ(value, 3);
    EXPECT_EQ(other, 77);
    EXPECT_FALSE(w.setprogram(6, 0, 0));
    EXPECT_TRUE(w.setvolume(0, 127));
    EXPECT_FALSE(w.setvolume(0, 128));
    EXPECT_TRUE(w.setpan(1, 31));
    EXPECT_FALSE(w.setpan(1, 32));
    EXPECT_TRUE(w.setretrigger(2, true));
    EXPECT_TRUE(w.setretrigger(5, true));
    // Set and cleared again: bit 5 must be gone from the expected byte below, while bit 2, set
    // before it, stays.
    EXPECT_TRUE(w.setretrigger(5, false));
    EXPECT_FALSE(w.setretrigger(1, true));
    EXPECT_TRUE(w.getretrigger(2, flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(w.settension(3, true));
    EXPECT_FALSE(w.settension(2, true));
    EXPECT_TRUE(w.gettension(3, flag));
    EXPECT_TRUE(flag);
    w.close();

    // The expected file starts as a copy of the old one, so a setter that touches any byte not
    // listed here is caught.
    Bytes expected = before;
    const char* name = "Pop       ";
    // The name is stored twice, in the name directory and in the header, and both must change
    // together. It is padded with spaces to ten bytes.
    std::memcpy(&expected[32 + 10], name, 10);
    std::memcpy(&expected[base], name, 10);
    expected[base + 11] = 10;
    // The wrap value is stored less one, so 12 becomes 11.
    expected[base + 14] = 11;
    // Variant 35 has two bytes from offset 62 on, and the first holds key * 2 + minor: 9 * 2 + 1 =
    // 19.
    expected[base + 62 + 2 * 35] = 19;
    // The map has 20 bytes per row and starts at 134. Chord types count from 1, so the offset is
    // 133 + 20 * row + type: row 4, type 1 gives 133 + 80 + 1.
    expected[base + 133 + 80 + 1] = 1;
    expected[base + 133 + 20] = 5;
    // Each track has four bytes in a row from offset 38: program, bank, volume and pan. Track 5
    // therefore starts at 38 + 4 * 5.
    expected[base + 38 + 20] = 77;
    expected[base + 39 + 20] = 3;
    expected[base + 40] = 127;
    expected[base + 41 + 4] = 31;
    expected[base + 13] = 1 << 2;
    expected[base + 18] = 1 << 3;
    const Bytes after = readfile(path);
    ASSERT_EQ(after.size(), expected.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], expected[i]) << "byte " << i;
}

TEST(StyleWriterEditors, InvalidStoredValuesAreNotReported) {
    const std::string dir = scratchdir();
    const std::string path = dir + "/bad.sty";
    Bytes b = fixturefile({1168, 1168, 1168, 1168});
    b[96 + 11] = 250;  // tempo 280
    // Codes are key * 2 + minor, so 23 is the highest; 24 would mean key 12.
    b[96 + 62] = 24;   // key code out of range
    b[96 + 134] = 6;   // chord variation out of range
    writefile(path, b);
    StyleWriter w;
    ASSERT_TRUE(w.openstyle(path, 0));
    int value = 0, minor = 0;
    EXPECT_FALSE(w.gettempo(value));
    EXPECT_FALSE(w.getkey(0, 0, value, minor));
    EXPECT_FALSE(w.getchordvariation(0, 1, value));
    // What the file holds, for a dialog that shows it as it is.
    ASSERT_TRUE(w.getstoredtempo(value));
    EXPECT_EQ(value, 280);
    w.close();
    EXPECT_FALSE(w.getstoredtempo(value)) << "no style open";
}

TEST(StyleWriterInsert, ReplacesOneSlotAndRewritesTheSizeDirectory) {
    const std::string dir = scratchdir();
    const std::string work = dir + "/worktemp.sty";
    const std::string target = dir + "/style.sty";
    Bytes original = fixturefile({1168, 3000, 1168, 1168});
    original[5] = 0x5A;
    original[96 + 1168 + 3000 + 10] = 0x33;  // uninterpreted bytes of the replaced header stay
    original[96 + 1168 + 3000 + 25] = 0x44;
    original.insert(original.end(), {1, 2, 3});  // bytes after the fourth style
    writefile(work, original);
    // The target's old content is deliberately no style. The other slots come from the opened work
    // file, so nothing in the target needs to be readable.
    writefile(target, Bytes{9, 9, 9});

    StyleWriter w;
    ASSERT_TRUE(w.openstyle(work, 2));
    w.builder()->setstylename("New");
    onemeasure(*w.builder(), 196);  // 1168 + 4 * 198 + 40 = 2000 bytes
    ASSERT_TRUE(w.insertstyle(target)) << (w.messages().count() ? w.messages().item(0) : "");
    EXPECT_TRUE(w.messages().count() == 0);
    const Bytes b = readfile(target);
    // The third size changes from 1168 to 2000, and the address after it moves from 5376 to 6208.
    // The addresses before the replaced slot stay as they were.
    EXPECT_EQ(sizedirectory(b),
              (std::vector<std::pair<uint32_t, uint32_t>>{{32, 1168}, {1200, 3000}, {4208, 2000}, {6208, 1168}}));
    ASSERT_EQ(b.size(), 96u + 1168 + 3000 + 2000 + 1168 + 3);
    EXPECT_EQ(b[5], 0x5A);
    // A name from the builder is padded with zero bytes, while setname pads with spaces. Slot 2's
    // entry starts at 32 + 2 * 10 = 52.
    EXPECT_EQ(std::string(b.begin() + 52, b.begin() + 62), std::string("New\0\0\0\0\0\0\0", 10));
    // The other slots and the trailing bytes are copied unchanged.
    EXPECT_TRUE(std::equal(b.begin() + 96, b.begin() + 96 + 4168, original.begin() + 96));
    // The last 1171 bytes are slot 3 with its 1168 bytes and the three trailing ones. They move
    // because slot 2 grew, but keep their content.
    EXPECT_TRUE(std::equal(b.end() - 1171, b.end(), original.end() - 1171));
    const size_t slot2 = 96 + 4168;
    EXPECT_EQ(b[slot2 + 10], 0x33);
    EXPECT_EQ(b[slot2 + 25], 0x44);
    // The offset table starts at 534 and counts from the start of the style. Entry 0 is the Drum
    // track at 1168, entry 1 lies 4 * 198 = 792 bytes later, and entry 316, the last before the
    // header ends, gives the whole size of 2000.
    EXPECT_EQ(le16(b, slot2 + 534), 1168u);
    EXPECT_EQ(le16(b, slot2 + 534 + 2), 1168u + 4 * 198);
    EXPECT_EQ(le16(b, slot2 + 534 + 2 * 316), 2000u);
    // The work file is left as it was.
    EXPECT_EQ(readfile(work), original);
    EXPECT_EQ(files(dir), (std::vector<std::string>{"style.sty", "worktemp.sty"}));

    StyleReader r;
    ASSERT_TRUE(r.open(target, 2, 0, 0));
    ASSERT_TRUE(r.read());
    EXPECT_EQ(r.stylename(), "New");
    EXPECT_EQ(r.variantmeasures(), 1);
    // The 196 notes plus the measure mark and the end, 4 bytes each.
    EXPECT_EQ(r.track(0).length(), 198u * 4);
}

TEST(StyleWriterInsert, AFailureLeavesTheStyleFileAsItWas) {
    const std::string dir = scratchdir();
    const std::string work = dir + "/worktemp.sty";
    const std::string target = dir + "/style.sty";
    const Bytes original = fixturefile({1168, 1300, 1168, 1168});
    // The old target differs from the work file in its slot sizes, so a partial overwrite could
    // not pass for an unchanged file.
    const Bytes previous = fixturefile({1168, 1168, 1400, 1168});
    writefile(work, original);
    writefile(target, previous);

    {
        SCOPED_TRACE("style too large");
        StyleWriter w;
        ASSERT_TRUE(w.openstyle(work, 0));
        // 200 measures of 90 notes need 200 * 90 * 4 = 72000 bytes, more than the 65535 that a
        // 16-bit size can hold. The note ends grow with the measure number, so no two measures are
        // alike.
        for (uint32_t m = 0; m < 200; ++m)
            for (uint32_t n = 0; n < 90; ++n)
                w.builder()->addnote(0, 0, true, m, n, true, m, n + 1 + m, 100, static_cast<int>(n));
        EXPECT_FALSE(w.insertstyle(target));
        const std::vector<std::string> m = messagesof(w.messages());
        ASSERT_EQ(m.size(), 2u);
        EXPECT_EQ(m[0].rfind("style would take ", 0), 0u) << m[0];
        EXPECT_EQ(m[1], "Inserting new style failed.");
        EXPECT_EQ(readfile(target), previous);
    }
    {
        SCOPED_TRACE("work file cut short after it was opened");
        StyleWriter w;
        ASSERT_TRUE(w.openstyle(work, 3));
        // The cut at 3064 falls inside slot 2, which spans 2564 to 3732. Slot 3 is the one being
        // replaced, so the writer meets the missing bytes only while copying a slot it should
        // keep.
        fs::resize_file(work, 96 + 1168 + 1300 + 500);
        EXPECT_FALSE(w.insertstyle(target));
        EXPECT_EQ(messagesof(w.messages()), std::vector<std::string>{"Original style is not a valid Korg i3 style!"});
        EXPECT_EQ(readfile(target), previous);
        // The later blocks open the same work file and need it whole again.
        writefile(work, original);
    }
    {
        SCOPED_TRACE("no file open");
        StyleWriter w;
        EXPECT_FALSE(w.insertstyle(target));
        EXPECT_EQ(messagesof(w.messages()), std::vector<std::string>{"Style file not found or write protected."});
    }
    {
        SCOPED_TRACE("no such directory");
        StyleWriter w;
        ASSERT_TRUE(w.openstyle(work, 0));
        EXPECT_FALSE(w.insertstyle(dir + "/missing/style.sty"));
        EXPECT_EQ(messagesof(w.messages()),
                  std::vector<std::string>{"Unable to create style file. Maybe wrong path or write protected!"});
    }
    EXPECT_EQ(files(dir), (std::vector<std::string>{"style.sty", "worktemp.sty"})) << "no temporary file is left";
}

TEST(StyleWriterInsert, CanReplaceTheOpenFileItselfAndFollowsLinks) {
    const std::string dir = scratchdir();
    const std::string path = dir + "/style.sty";
    writefile(path, fixturefile({1168, 1300, 1168, 1168}));
    fs::create_symlink("style.sty", dir + "/link.sty");
    StyleWriter w;
    // The file being read is also the target, so its old slots must remain readable until the new
    // file is complete.
    ASSERT_TRUE(w.openstyle(path, 1));
    onemeasure(*w.builder(), 3);
    ASSERT_TRUE(w.insertstyle(dir + "/link.sty"));
    // The new content goes to the file the link points to. Replacing the link itself would leave
    // style.sty with the old bytes.
    EXPECT_TRUE(fs::is_symlink(dir + "/link.sty"));
    const Bytes b = readfile(path);
    // Three notes with measure mark and end take 20 bytes, and the five other tracks take 40. The
    // slot shrinks from 1300 to 1228, and the file size below shows that no old tail remains.
    EXPECT_EQ(sizedirectory(b)[1].second, 1168u + 20 + 40);
    EXPECT_EQ(b.size(), 96u + 1168 * 3 + 1228);
}

TEST(StyleWriterInsert, WriteStyleAppliesAutomaticRetrigger) {
    const std::string dir = scratchdir();
    const std::string path = dir + "/style.sty";
    writefile(path, fixturefile({1168, 1168, 1168, 1168}));
    for (bool automatic : {false, true}) {
        SCOPED_TRACE(automatic);
        StyleWriter w;
        ASSERT_TRUE(w.openstyle(path, 0));
        // This marks track 4 as having long notes. Only with automatic retrigger switched on does
        // the writer turn the mark into bit 4 of the header.
        w.builder()->setlongnotes(4);
        w.setautoretrigger(automatic);
        StyleHeader header = StyleHeader::empty();
        std::FILE* f = std::tmpfile();
        // The builder has no events, so the style is the header alone, 1168 bytes.
        EXPECT_EQ(w.writestyle(f, header), 1168u);
        std::fclose(f);
        EXPECT_EQ(header.retrigger, automatic ? 1 << 4 : 0);
    }
    StyleWriter closed;
    StyleHeader header;
    std::FILE* f = std::tmpfile();
    EXPECT_EQ(closed.writestyle(f, header), 0u) << "no builder";
    std::fclose(f);
    // With no builder nothing is written, and the result of 0 is the only sign; no message is
    // added.
    EXPECT_EQ(closed.messages().count(), 0);
}

TEST(StyleWriterLoad, LoadsEveryPresentVariantFile) {
    const std::string dir = scratchdir();
    const std::string path = dir + "/style.sty";
    writefile(path, fixturefile({1168, 1168, 1168, 1168}));
    VariantMidi v;
    v.note(0, 96, 10, 36);
    // The digits in the name count from 1, so v23 stands for variant (1, 2), index 1 * 6 + 2 = 8.
    // The name f22 belongs to the last variant, 35.
    ASSERT_TRUE(v.write(dir + "/popv23.mid"));
    ASSERT_TRUE(v.write(dir + "/popf22.mid"));
    StyleWriter w;
    EXPECT_FALSE(w.loadvariants(dir + "/pop", "i3")) << "no builder";
    ASSERT_TRUE(w.openstyle(path, 0));
    // Finding no file at all returns false without a message, so a caller has to check the result.
    EXPECT_FALSE(w.loadvariants(dir + "/none", "i3"));
    EXPECT_EQ(w.messages().count(), 0);
    ASSERT_TRUE(w.loadvariants(dir + "/pop", "i3"));
    // Both files hold one measure, and every other variant must still have none.
    for (int i = 0; i < stylevariants; ++i)
        EXPECT_EQ(w.builder()->variantmeasures(i), i == variantindex(1, 2) || i == 35 ? 1u : 0u) << i;
}

TEST(StyleWriterLoad, EventsThatDoNotFitAreReportedWithFileTrackAndMeasure) {
    const std::string dir = scratchdir();
    const std::string path = dir + "/style.sty";
    writefile(path, fixturefile({1168, 1168, 1168, 1168}));
    VariantMidi v;
    // A 6/4 measure has 1152 ticks, and one unit is 2 ticks, so the event falls in the second
    // measure at unit 530. That lies within the 576 units of the measure but above 511, the
    // largest offset an event can have.
    v.timesignature(0, 6, 4).control(1152 + 530 * 2, 14, 1, 1).note(0, 96, 14, 60);
    ASSERT_TRUE(v.write(dir + "/longi11.mid"));
    StyleWriter w;
    ASSERT_TRUE(w.openstyle(path, 0));
    // An event that is left out does not fail the load; the call returns true and the loss appears
    // only in the messages.
    ASSERT_TRUE(w.loadvariants(dir + "/long", "i3"));
    ASSERT_EQ(w.messages().count(), 2);
    EXPECT_STREQ(w.messages().item(0), (dir + "/longi11.mid, track Acc2, measure 2: control change at unit 530 of the "
                                              "measure left out: offsets must stay below unit 512")
                                           .c_str());
    // The other 35 variants stay empty, which is said as a warning.
    EXPECT_EQ(w.messages().at(1)->kind, MessageList::Kind::warning);
    EXPECT_EQ(std::string(w.messages().item(1))
                  .rfind("35 variant files are missing, their variants stay empty: "
                         "longv11.mid longv12.mid",
                         0),
              0u);
}

TEST(FileUtilities, BackupNameReplacesTheExtensionOfTheFileNameOnly) {
    // Only a dot after the last slash counts, and of several the last one: the dot in my.dir is
    // left alone, and a.b.sty becomes a.b.bak. A name that ends in a dot gets no second one.
    const std::pair<const char*, const char*> cases[] = {
        {"/styles/MY.STY", "/styles/MY.bak"},
        {"/styles/MY", "/styles/MY.bak"},
        {"/my.dir/STYLE", "/my.dir/STYLE.bak"},
        {"styles.old/a.b.sty", "styles.old/a.b.bak"},
        {"x", "x.bak"},
        {"x.", "x.bak"},
    };
    for (auto [path, backup] : cases) EXPECT_EQ(backupname(path), backup) << path;
}

TEST(FileUtilities, CopyFileRefusesTwoNamesOfOneFile) {
    const std::string dir = scratchdir();
    const std::string a = dir + "/a.sty";
    const Bytes content = {1, 2, 3, 4, 5};
    writefile(a, content);
    fs::create_symlink("a.sty", dir + "/link.sty");
    // The same file by its own path, with a dot step, through a link and by way of the parent
    // directory. Comparing the strings would miss the last three, and opening the target for
    // writing would then empty the source.
    const std::string sameplaces[] = {a, dir + "/./a.sty", dir + "/link.sty",
                                      dir + "/../" + fs::path(dir).filename().string() + "/a.sty"};
    for (const std::string& other : sameplaces) {
        // The target comes first and the source second, and the refusal must hold in both
        // directions.
        EXPECT_FALSE(copyfile(other, a)) << other;
        EXPECT_FALSE(copyfile(a, other)) << other;
        EXPECT_EQ(readfile(a), content);
    }
    EXPECT_FALSE(copyfile("", a));
    EXPECT_FALSE(copyfile(dir + "/b.sty", ""));
    EXPECT_FALSE(copyfile(dir + "/b.sty", dir + "/missing.sty"));
    // The attempt with a missing source must not leave an empty target behind.
    EXPECT_FALSE(fs::exists(dir + "/b.sty"));
    EXPECT_FALSE(copyfile(dir + "/no/dir/b.sty", a));
    ASSERT_TRUE(copyfile(dir + "/b.sty", a));
    EXPECT_EQ(readfile(dir + "/b.sty"), content);
    ASSERT_TRUE(makebackup(a));
    EXPECT_EQ(readfile(dir + "/a.bak"), content);
}

TEST(FileUtilities, CopyBytesAndNumberWriters) {
    std::FILE* src = std::tmpfile();
    std::FILE* dst = std::tmpfile();
    for (int i = 0; i < 40000; ++i) std::fputc(i & 0xFF, src);
    // A position other than the start or the end shows whether copybytes puts the source back
    // where it was.
    std::fseek(src, 7, SEEK_SET);
    EXPECT_TRUE(copybytes(dst, src, 0, 0));
    EXPECT_TRUE(copybytes(dst, src, 10, 3));
    EXPECT_EQ(std::ftell(src), 7) << "the source position is restored";
    // A start of -1 copies from the current position, so the bytes 7 and 8 follow. In the next
    // call a length of -1 means up to the end of the file.
    EXPECT_TRUE(copybytes(dst, src, -1, 2));
    EXPECT_TRUE(copybytes(dst, src, 39990, -1));
    EXPECT_TRUE(copybytes(dst, src, 39998, 100)) << "stops early at the end";
    // Writes 0x56, 0x12, 0x34: low, high, middle, the byte order sizedirectory reads. put16 writes
    // the low byte first.
    EXPECT_TRUE(put24(dst, 0x123456));
    EXPECT_TRUE(put16(dst, 0xABCD));
    std::rewind(dst);
    Bytes got;
    // An int is needed here, because in a narrower type a data byte 0xFF could be taken for EOF
    // and end the loop early.
    int c;
    while ((c = std::fgetc(dst)) != EOF) got.push_back(static_cast<uint8_t>(c));
    Bytes expected = {10, 11, 12, 7, 8};
    for (int i = 39990; i < 40000; ++i) expected.push_back(static_cast<uint8_t>(i & 0xFF));
    expected.insert(expected.end(), {0x3E, 0x3F, 0x56, 0x12, 0x34, 0xCD, 0xAB});
    EXPECT_EQ(got, expected);
    // Many chunks: a whole copy through the 16000-byte buffer.
    std::FILE* whole = std::tmpfile();
    // 40000 bytes need two full buffers and one of 8000, so the last, partly filled round is
    // covered as well.
    EXPECT_TRUE(copybytes(whole, src, 0, -1));
    EXPECT_EQ(std::ftell(whole), 40000);
    std::fclose(whole);
    std::fclose(src);
    std::fclose(dst);
}

TEST(StyleWriterInsert, KeepsTheDirectoriesWhereTheFileHeadSaysTheyAre) {
    // Directories moved by 8 bytes (names at 40, sizes at 80, styles from 104): the reader takes such a
    // file, so the writer must keep its layout, not write the usual places over the other slots.
    const std::string dir = scratchdir();
    const Bytes usual = fixturefile({1168, 3000, 1168, 1400});
    // The head, eight bytes more, the rest: built in one piece (the optimiser warns falsely on a
    // vector grown from a part of another).
    Bytes moved(usual.size() + 8, 0xEE);
    std::copy(usual.begin(), usual.begin() + 32, moved.begin());
    std::copy(usual.begin() + 32, usual.end(), moved.begin() + 40);
    // Bytes 16 and 24 of the head hold the positions of the name and size directories. Both new
    // values fit in the low byte.
    moved[16] = 40;
    moved[24] = 80;
    ASSERT_TRUE(writefile(dir + "/moved.sty", moved));
    // Returns the name and the data of track 0, so slots can be compared across files with
    // different layouts. The result of read is ignored because it is false for an empty slot,
    // which is a normal case here.
    auto slot = [](const std::string& path, int s) {
        StyleReader r;
        EXPECT_TRUE(r.open(path, s, 0, 0)) << path << " slot " << s;
        r.read();
        return std::make_pair(r.stylename(), r.track(0).data());
    };
    for (int s = 0; s < 4; ++s) ASSERT_EQ(slot(dir + "/moved.sty", s).first, "Slot" + std::to_string(s));

    StyleWriter w;
    ASSERT_TRUE(w.openstyle(dir + "/moved.sty", 1));
    StyleBuilder* b = w.builder();
    onemeasure(*b, 3);
    b->setstylename("New");
    ASSERT_TRUE(w.insertstyle(dir + "/moved.sty")) << messagesof(w.messages()).front();
    w.close();
    const Bytes after = readfile(dir + "/moved.sty");
    // Bytes 32 to 39 belong to neither directory in this layout. A writer that used the usual
    // places would put the first name here.
    EXPECT_TRUE(std::equal(after.begin() + 32, after.begin() + 40, moved.begin() + 32)) << "the gap stays";
    ASSERT_TRUE(writefile(dir + "/usual.sty", usual));
    // Slot 1 was replaced and is checked by its name below. The others must read the same as in
    // the file with the usual layout, including slot 3, which has notes and moved when slot 1
    // shrank.
    for (int s : {0, 2, 3}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(slot(dir + "/moved.sty", s), slot(dir + "/usual.sty", s));
    }
    EXPECT_EQ(slot(dir + "/moved.sty", 1).first, "New");
}

TEST(StyleWriterOpen, RefusesADirectoryLayoutItCouldNotKeep) {
    const std::string dir = scratchdir();
    const Bytes good = fixturefile({1168, 1168, 1168, 1168});
    struct Case {
        const char* name;
        // The head holds the position and length of the name directory at 16 and 20, and those of
        // the size directory at 24 and 28. Valid lengths are 4 * 10 = 40 and 4 * 6 = 24.
        int field;  // offset of the 32-bit field in the file head
        uint32_t value;
    };
    // Names at 8 would run to 48, across the 32-byte head. Names at 64 would run to 104, over the
    // sizes at 72 to 96.
    const Case cases[] = {
        {"one name", 20, 10},          // a name directory for one slot: names 2 to 4 would land elsewhere
        {"short sizes", 28, 18},       // three size entries
        {"names in the head", 16, 8},  // over the file head
        {"names over sizes", 16, 64},  // overlapping the size directory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b = good;
        // All the values are below 256, so changing the low byte of the field is enough.
        b[c.field] = static_cast<uint8_t>(c.value);
        ASSERT_TRUE(writefile(dir + "/odd.sty", b));
        StyleWriter w;
        EXPECT_FALSE(w.openstyle(dir + "/odd.sty", 0));
        EXPECT_EQ(messagesof(w.messages()), std::vector<std::string>{"Not a valid KORG i3 style!"});
    }
}
