// Written variant files read by independent programs: every file of a style through midicsv, and
// one variant rendered to audio by a software synthesizer. Each test is skipped when its program
// is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "style/StyleReader.h"
#include "support/StyleFixture.h"

namespace fs = std::filesystem;

namespace {

// Full path of a program found on PATH, empty when there is none.
std::string findprogram(const std::string& name) {
    // An unset PATH gives a null pointer, which is read as an empty list, so the search finds
    // nothing and the calling test skips itself.
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    // Folders are tried in PATH order and the first match wins. Empty entries are passed over, and
    // the error_code overload turns a folder that cannot be examined into a plain miss instead of
    // an exception.
    while (std::getline(dirs, dir, ':')) {
        fs::path candidate = fs::path(dir) / name;
        std::error_code ec;
        if (!dir.empty() && fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return {};
}

// Wraps the text in single quotes, inside which the shell expands nothing. A quote in the text has
// to close the string, add an escaped quote and open it again: it's becomes 'it'\''s'.
std::string shellquoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a command line, returning its standard output and its exit status.
int run(const std::string& command, std::string& output) {
    output.clear();
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    // The pipe is drained to its end before pclose, otherwise a program with much output could
    // block on a full pipe. Only standard output arrives here, so callers add 2>&1 to see error
    // messages too.
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    // This is the wait status as pclose gives it, not the bare exit code: compare it with zero
    // only.
    return pclose(pipe);
}

// Gives the running test an empty folder named after it. It must be called from inside a test,
// because there is no current test info elsewhere.
fs::path scratchdir() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::path(TEST_TMP_DIR) / "writemidi_tools" / info->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Four 4/4 measures of a drum beat and a bass line, the bass crossing a bar line.
TrackBytes groove(bool bass) {
    TrackBytes t;
    for (int m = 0; m < 4; ++m) {
        t.measure();
        if (bass) {
            // The two calls with 510 belong together: the note begins at 192 in the second
            // measure, fills the 192 ticks left there and goes on for 48 in the third. The midicsv
            // test expects a single note of (192 + 48) * 2 = 480 ticks in the written file.
            t.note(0, 100, 90, 36 + m).note(192, 100, m == 1 ? 510 : 90, 43);
            if (m == 2) t.note(510, 100, 48, 43);
        } else {
            for (int beat = 0; beat < 4; ++beat) t.note(96 * beat, 110, 40, beat % 2 ? 38 : 36);
            // Controller, bend and pressure events are mixed in so that the independent readers
            // meet more than notes.
            t.control(0, 7, 120).bend(96, 8192).pressure(200, 30).polypressure(300, 36, 10);
        }
    }
    return t.end();
}

StyleFixture groovestyle() {
    StyleFixture f;
    f.setname(0, "Groove");
    // The header field holds the tempo less 30, so 90 here gives the 120 beats per minute on which
    // the audio test bases its 8 seconds.
    f.header(0).tempo = 120 - 30;
    for (int t = 0; t < 6; ++t) f.header(0).trackvolume[t] = 100;
    for (int v = 0; v < stylevariations; ++v)
        for (int c = 0; c <= lastchordvariation(v); ++c) {
            if ((v + c) % 3 == 2) continue;  // some variants stay empty
            f.settrack(0, v, c, 0, groove(false));
            f.settrack(0, v, c, 2, groove(true).bytes(), 4);
        }
    f.settrack(0, 0, 0, 3, TrackBytes().measure().program(0, 3, 0).measure(18).note(0, 90, 500, 60).end());
    return f;
}

}  // namespace

// Variants left empty by groovestyle are written and checked too; the fill rule is repeated below
// as `filled` and has to stay the same in both places.
TEST(WriteMidiTools, EveryVariantFileReadsCleanlyInMidicsv) {
    std::string midicsv = findprogram("midicsv");
    if (midicsv.empty()) GTEST_SKIP() << "midicsv is not installed";
    fs::path dir = scratchdir();
    ASSERT_TRUE(groovestyle().write((dir / "style.sty").string()));
    int files = 0;
    for (int v = 0; v < stylevariations; ++v)
        for (int c = 0; c <= lastchordvariation(v); ++c) {
            std::string code = variantcode(v, c);
            SCOPED_TRACE(code);
            fs::path out = dir / (code + ".mid");
            StyleReader r;
            // Without notes in some variants, the assertions below still demand a written file for
            // every one of them.
            r.generateempty_ = true;
            ASSERT_TRUE(r.open((dir / "style.sty").string(), 0, v, c));
            ASSERT_TRUE(r.read());
            ASSERT_TRUE(r.writemidi(out.string(), "i3"));
            std::string csv;
            int status = run(shellquoted(midicsv) + " " + shellquoted(out.string()) + " 2>&1", csv);
            EXPECT_EQ(status, 0) << csv;
            EXPECT_EQ(csv.find("Error"), std::string::npos) << csv;
            // The fields after Header are the format, the number of tracks and the ticks per
            // quarter note. At 192 ticks a 4/4 measure lasts 768, twice the 384 used when the
            // style is built.
            EXPECT_NE(csv.find("0, 0, Header, 1, 7, 192"), std::string::npos);
            EXPECT_NE(csv.find("End_of_file"), std::string::npos);
            size_t tracks = 0;
            // Each search starts one character after the last hit, so every Start_track is counted
            // once. The total must agree with the 7 in the header record.
            for (size_t at = csv.find("Start_track"); at != std::string::npos; at = csv.find("Start_track", at + 1))
                ++tracks;
            EXPECT_EQ(tracks, 7u);
            EXPECT_NE(csv.find("1, 0, Title_t, \"Groove\""), std::string::npos);
            EXPECT_NE(csv.find("Text_t, \"" + variantname(v, c) + "\""), std::string::npos);
            for (int t = 0; t < 6; ++t)
                EXPECT_NE(csv.find("Marker_t, \"end-init " + std::to_string(10 + t) + "\""), std::string::npos);
            bool filled = (v + c) % 3 != 2;
            // Comparing with `filled` tests both ways: the note must be there in a filled variant
            // and must be absent from an empty one. Tick 768 is the first beat of the second
            // measure.
            EXPECT_EQ(csv.find("2, 768, Note_on_c, 9, 36, 110") != std::string::npos, filled);
            // The bass note of measure 2 runs across the bar line into measure 3.
            EXPECT_EQ(csv.find("4, 1152, Note_on_c, 11, 43, 100") != std::string::npos, filled);
            // The start is 768 + 2 * 192 = 1152, and 480 ticks later gives 1632. A note cut at the
            // bar line would end at 1536 instead.
            EXPECT_EQ(csv.find("4, 1632, Note_off_c, 11, 43, 100") != std::string::npos, filled);
            EXPECT_EQ(csv.find("1, 3072, Marker_t, \"end-track\"") != std::string::npos, filled || v + c == 0);
            ++files;
        }
    EXPECT_EQ(files, stylevariants);
}

namespace {

// `ok` stays false until a data chunk has been read with a usable 16-bit format, so zero length
// and silence can be told from an unreadable file.
struct Audio {
    bool ok = false;
    double seconds = 0;
    int peak = 0;
};

// Duration and loudest sample of a 16-bit PCM WAV file.
Audio readwav(const fs::path& path) {
    Audio a;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Joins bytes with the lowest first, as WAV stores them: 22 56 00 00 in hex gives 0x5622,
    // which is 22050. It does no range check, so callers must keep at + width within the file.
    auto le = [&](size_t at, int width) {
        uint32_t v = 0;
        for (int i = 0; i < width; ++i) v |= static_cast<uint32_t>(bytes[at + static_cast<size_t>(i)]) << (8 * i);
        return v;
    };
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF") return a;
    uint32_t rate = 0, channels = 0, bits = 0;
    // Chunks follow the 12-byte RIFF header, each with a 4-byte id and a 4-byte size. The loop
    // needs those 8 bytes to be present before it reads them.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        std::string id(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4);
        size_t size = le(at + 4, 4);
        size_t body = at + 8;
        // A size that runs past the end of the file is cut to what is there, which keeps the
        // sample loop within the bytes.
        if (body + size > bytes.size()) size = bytes.size() - body;
        if (id == "fmt " && size >= 16) {
            channels = le(body + 2, 2);
            rate = le(body + 4, 4);
            bits = le(body + 14, 2);
        } else if (id == "data" && rate && channels && bits == 16) {
            for (size_t i = body; i + 1 < body + size; i += 2) {
                // The cast to int16_t brings back the sign, so 0xFFFF counts as -1. Holding the
                // result in an int lets abs turn -32768 into 32768 without overflow.
                int sample = static_cast<int16_t>(le(i, 2));
                a.peak = std::max(a.peak, std::abs(sample));
            }
            a.seconds = static_cast<double>(size) / (rate * channels * 2);
            a.ok = true;
        }
        // Chunks start at even distances, so an odd size is followed by one padding byte.
        at = body + size + (size & 1);
    }
    return a;
}

}  // namespace

TEST(WriteMidiTools, RenderedVariantSoundsForItsLength) {
    std::string fluidsynth = findprogram("fluidsynth");
    if (fluidsynth.empty()) GTEST_SKIP() << "fluidsynth is not installed";
    fs::path soundfont;
    // The loop does not stop at a hit, so the last existing candidate is used.
    for (const char* candidate : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2"})
        if (fs::exists(candidate)) soundfont = candidate;
    if (soundfont.empty()) GTEST_SKIP() << "no General MIDI sound font installed";
    fs::path dir = scratchdir();
    ASSERT_TRUE(groovestyle().write((dir / "style.sty").string()));
    StyleReader r;
    // Variation 1 with chord 0 is one of the filled variants, since (1 + 0) % 3 is not 2.
    ASSERT_TRUE(r.open((dir / "style.sty").string(), 0, 1, 0));
    ASSERT_TRUE(r.read());
    ASSERT_TRUE(r.writemidi((dir / "v21.mid").string(), "i3"));
    std::string output;
    // The options turn off MIDI input and the interactive shell, which would otherwise wait for
    // commands, and render to a file instead of a sound device.
    int status = run(shellquoted(fluidsynth) + " -ni -F " + shellquoted((dir / "out.wav").string()) + " -r 22050 " +
                         shellquoted(soundfont.string()) + " " + shellquoted((dir / "v21.mid").string()) + " 2>&1",
                     output);
    ASSERT_EQ(status, 0) << output;
    Audio a = readwav(dir / "out.wav");
    ASSERT_TRUE(a.ok) << "no 16-bit PCM data in the rendered file";
    // Four 4/4 measures at 120 beats per minute last 8 seconds; the synthesizer adds a short tail.
    EXPECT_GE(a.seconds, 7.9);
    EXPECT_LE(a.seconds, 12.0);
    EXPECT_GT(a.peak, 1000) << "the rendered audio is silent";
}
