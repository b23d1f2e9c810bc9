// The whole road as a musician takes it: the demo style is extracted, prepared with prepwove, packed
// back with inwove and extracted again, and every preparation shows in the style; and the check finds
// nothing in well-made files and each fault planted into them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "support/PrepwoveRun.h"
#include "support/ProgramRun.h"
#include "tools/ApplyToVariants.h"
#include "tools/NameProbe.h"
#include "tools/NoteCollector.h"
#include "tools/TempoChanger.h"
#include "tools/TempoProbe.h"
#include "tools/VariantOperation.h"

namespace {

// Runs the command line programs on MIDI files in scratch folders and compares the results as
// sorted lists of notes. Each test unpacks the demo style with extract(), which gives one file per
// code in this table: 24 codes with v and 12 with i, e or f, so the 36 in the expected change
// counts. The programs rewrite these files in place, so a test that compares notes reads them into
// a map by code before the first change. Faults that are planted go through the operation classes
// and plant() instead of a program call.
const char* const allcodes[] = {"v11", "v12", "v13", "v14", "v15", "v16", "v21", "v22", "v23", "v24", "v25", "v26",
                                "v31", "v32", "v33", "v34", "v35", "v36", "v41", "v42", "v43", "v44", "v45", "v46",
                                "i11", "i12", "i21", "i22", "e11", "e12", "e21", "e22", "f11", "f12", "f21", "f22"};

struct Note {
    int channel;  // from 1
    int key;
    uint32_t start;
    uint32_t stop;
    // The order takes in all four fields, so it agrees with the equality below, and two sorted
    // lists of the same notes are equal whichever tracks the notes came from.
    bool operator<(const Note& o) const {
        return std::tie(channel, start, key, stop) < std::tie(o.channel, o.start, o.key, o.stop);
    }
    bool operator==(const Note& o) const = default;
};

// Every complete note of a file, ordered by channel, start and key.
std::vector<Note> notesof(const std::string& path) {
    // The function returns a value, so it can't use the ASSERT macros; an unreadable file is
    // recorded as a failure and the test goes on. Tracks are counted from 1.
    NoteCollector notes(path.c_str());
    EXPECT_TRUE(notes.read()) << path;
    std::vector<Note> all;
    for (int t = 1; t <= notes.ntracks; ++t)
        for (const auto& n : notes.notes(t)) all.push_back({n->channel_, n->key_, n->time_, n->stoptime_});
    std::sort(all.begin(), all.end());
    return all;
}

// Keeps the order of the input, so a sorted list stays sorted and two results can be compared
// directly.
std::vector<Note> onchannel(const std::vector<Note>& notes, int channel) {
    std::vector<Note> out;
    for (const Note& n : notes)
        if (n.channel == channel) out.push_back(n);
    return out;
}

// Works on its own copy and leaves the caller's list as it was. The sort matters for a list from
// several channels, where the old channel came before the start time in the order.
std::vector<Note> aschannel(std::vector<Note> notes, int channel) {
    for (Note& n : notes) n.channel = channel;
    std::sort(notes.begin(), notes.end());
    return notes;
}

// The program runs inside dir and gets the bare prefix, but the result carries the folder too.
// Calls to prepwove therefore say "d_", while the note reader uses the returned prefix plus code,
// for example dir/d_v11.mid.
std::string extract(const std::string& dir, const std::string& style, const std::string& prefix) {
    ProgramRun out = runprogram("outwove", {"-o", prefix, style}, dir);
    EXPECT_EQ(out.status, 0) << out.out << out.err;
    return dir + "/" + prefix;
}

// Sets the pan at time 0 of one channel to another value.
class PanSetter : public VariantOperation {
public:
    PanSetter(int channel, int value) : channel_(channel), value_(value) {}
    // Only changes a pan event that is already there; a channel without one at time 0 gets none.
    // The base class method is called directly to write the event with its new value.
    void pan(int channel, int value) override {
        MidiCopier::pan(channel, channel == channel_ && time == 0 ? value_ : value);
    }

private:
    int channel_, value_;
};

// Puts a volume change before the first note after the start of a channel.
class VolumeInMidTrack : public VariantOperation {
public:
    explicit VolumeInMidTrack(int channel) : channel_(channel) {}
    // The flag is cleared for each track, so one operation object can go through several tracks
    // and add its change once in each.
    void starttrack(int track, int32_t length, int channel) override {
        done_ = false;
        VariantOperation::starttrack(track, length, channel);
    }
    void noteon(int channel, int note, int velocity) override {
        // A note at time 0 does not set it off, because the change has to lie inside the track and
        // not among its initial settings. It is written just before the note, at the same time.
        if (channel == channel_ && time > 0 && !done_) {
            MidiCopier::volume(channel, 80);
            done_ = true;
        }
        MidiCopier::noteon(channel, note, velocity);
    }

private:
    int channel_;
    bool done_ = false;
};

// Runs an operation on one variant file (variation and chord variation counted from 1).
void plant(const std::string& prefix, int variation, int cv, VariantOperation& operation) {
    ApplyToVariants run(PreparationTarget{prefix, variation, cv, 0});
    // The first message is added to the failure text only if there is one.
    ASSERT_TRUE(run.run(operation, true)) << (run.messages().count() ? run.messages().item(0) : "");
    // Exactly one file may have changed; otherwise the report of the later check could not be put
    // down to this plant.
    ASSERT_EQ(run.changed().size(), 1u);
}

std::vector<std::string> linesof(const std::string& text) {
    std::vector<std::string> lines;
    // An empty line in the middle is kept, but a newline at the end adds no empty line: "a\n\nb\n"
    // gives "a", "" and "b". A last line without a newline counts as well.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST(PrepwoveWorkflow, TheCheckOfTheDemoFindsNothing) {
    const std::string dir = scratchdir("demo");
    extract(dir, std::string(RESOURCE_DIR) + "/demo.sty", "d_");
    ProgramRun german = prepwove({"-lang", "de", "d_", "check"}, dir);
    EXPECT_EQ(german.status, 0) << german.out;
    // The whole output is compared, so one additional warning fails the test even if the exit
    // status stays 0.
    EXPECT_EQ(german.out, "Alle Dateien sehen gut aus, keine Beschwerden.\n");
    ProgramRun english = prepwove({"-lang", "en", "d_", "check"}, dir);
    EXPECT_EQ(english.status, 0) << english.out;
    EXPECT_EQ(english.out, "All files look ok, can't complain.\n");
}

TEST(PrepwoveWorkflow, TheCheckFindsNothingInCleanFilesAndEachPlantedFault) {
    const std::string dir = scratchdir("planted");
    const std::string prefix = extract(dir, std::string(RESOURCE_DIR) + "/demo.sty", "d_");
    // The check runs before anything is planted, so whatever the later check reports comes from
    // the plants.
    ProgramRun clean = prepwove({"-lang", "de", "d_", "check"}, dir);
    EXPECT_EQ(clean.status, 0) << clean.out;
    EXPECT_EQ(clean.out, "Alle Dateien sehen gut aus, keine Beschwerden.\n");
    ProgramRun english = prepwove({"-lang", "en", "d_", "check"}, dir);
    EXPECT_EQ(english.status, 0);
    EXPECT_EQ(english.out, "All files look ok, can't complain.\n");

    // Notes on channel 1 in Var1 CV1: the bass moved there with prepwove itself.
    ProgramRun moved = prepwove({"-variation", "Var1", "-cv", "1", "d_", "renumber", "12:1"}, dir);
    ASSERT_EQ(moved.status, 0) << moved.err;
    // The output names the changed file and then the count, which shows that the two filters left
    // just v11.
    ASSERT_EQ(moved.out, "d_v11.mid\n1 files changed\n");
    // A tempo of 250 in Var1 CV2, which prepwove would refuse to set.
    TempoChanger fast(250);
    // This one plant is reported twice: as an error, because 250 lies above the limit of 240, and
    // as a warning, because the tempo is no longer the same in all files.
    plant(prefix, 1, 2, fast);
    // A volume change in the middle of the bass track of Var2 CV1.
    VolumeInMidTrack volume(11);
    // Operations count channels from 0: the 11 given here appears as channel #12 in the expected
    // message.
    plant(prefix, 2, 1, volume);
    // A pan of 65 for the percussion of Var3 CV1.
    PanSetter pan(10, 65);
    // 65 lies between CNT=64 and R1=68 in the expected table, so no panpot value matches it.
    plant(prefix, 3, 1, pan);

    ProgramRun check = prepwove({"-lang", "de", "d_", "check"}, dir);
    // A check with findings ends with status 1, unlike the clean one above.
    EXPECT_EQ(check.status, 1);
    // Four plants give five findings, one error and four warnings, as the tempo counts twice. The
    // warning about differing tempos comes after those for the single files, and the table of pan
    // values belongs to the pan warning and isn't counted.
    EXPECT_EQ(
        linesof(check.out),
        (std::vector<std::string>{
            "Prüfe MIDI Dateien auf Tauglichkeit zur Stylekonvertierung",
            "Warnung in d_v11.mid: Kanal  1 wird verwendet, das bei Konvertierung ignoriert wird.",
            "Fehler in d_v12.mid: Tempo verwendet das außerhalb des gültigen Bereichs 40-240 Beats/Minute liegt",
            "Warnung in d_v21.mid: Die MIDI Spur #4, Kanal #12  enthält Lautstärkenänderungen (Kontroller #7) "
            "mitten in der Spur, dadurch wird die Lautstärkenänderung durch das Arrangement verhindert.",
            "Warnung in d_v31.mid: Kanal 11 benutzt Balance  (Kontrollerl #10) mit Wert 65, der nicht in Style "
            "Panpotwert konvertiert werden kann sondern ein fixer Kontroll #10 Wert bleibt, der mit Arrangement "
            "nicht mehr verändert werden kann.",
            "    (gültige Balancewerte für Style-Panpot Initialisierung sind:  L15=0  L14=4  L13=8  L12=13  "
            "L11=17  L10=21  L9=25  L8=30  L7=34  L6=38  L5=42  L4=47  L3=51  L2=55  L1=59  CNT=64  R1=68  R2=72  "
            "R3=76  R4=80  R5=85  R6=89  R7=93  R8=97  R9=102  R10=106  R11=110  R12=114  R13=119  R14=123  "
            "R15=127  PRG=nicht angegeben)",
            "Warnung in d_v12.mid: Tempoänderungen mitten in der Spur, der Style kann nur ein Tempo haben, "
            "deshalb sollten alle Dateien dasselbe Tempo haben",
            "Fehler: 1   Warnungen: 4"}));
}

TEST(PrepwoveWorkflow, ThePairsOfChannelsTheFilterLeavesOutAreNotApplied) {
    const std::string dir = scratchdir("renumberfilter");
    const std::string prefix = extract(dir, std::string(RESOURCE_DIR) + "/demo.sty", "d_");
    std::map<std::string, std::vector<Note>> before;
    for (const char* code : allcodes) before[code] = notesof(prefix + code + ".mid");
    // Without drums and bass in the demo the comparisons below would hold for empty lists and
    // prove nothing.
    ASSERT_FALSE(onchannel(before["v11"], 10).empty());
    ASSERT_FALSE(onchannel(before["v11"], 12).empty());

    // The filter goes by the source channel of a pair: 12:13 is carried out and 10:11 is not.
    ProgramRun run = prepwove({"-channel", "12", "d_", "renumber", "10:11", "12:13"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(linesof(run.out).back(), "36 files changed");
    for (const char* code : allcodes) {
        SCOPED_TRACE(code);
        const std::vector<Note>& old = before[code];
        const std::vector<Note> now = notesof(prefix + code + ".mid");
        // The bass joins Acc1 on channel 13; the drums stay where they were.
        EXPECT_EQ(onchannel(now, 12), std::vector<Note>{});
        std::vector<Note> acc1 = onchannel(old, 13);
        const std::vector<Note> bass = aschannel(onchannel(old, 12), 13);
        acc1.insert(acc1.end(), bass.begin(), bass.end());
        // Two sorted lists put one after the other are not sorted, so the expected list is sorted
        // again before it is compared.
        std::sort(acc1.begin(), acc1.end());
        EXPECT_EQ(onchannel(now, 13), acc1);
        // Had 10:11 been applied, the drums would be missing here and show up on channel 11 in the
        // next line.
        EXPECT_EQ(onchannel(now, 10), onchannel(old, 10));
        EXPECT_EQ(onchannel(now, 11), onchannel(old, 11));
    }
}

// The notes are read once at the start, then five preparations change the same files one after
// another, and the result is packed and extracted under a new prefix. The expected notes are
// worked out from the first reading.
TEST(PrepwoveWorkflow, EveryPreparationShowsInTheStyleItIsPackedInto) {
    const std::string dir = scratchdir("prepared");
    const std::string prefix = extract(dir, std::string(RESOURCE_DIR) + "/demo.sty", "d_");
    std::map<std::string, std::vector<Note>> before;
    for (const char* code : allcodes) before[code] = notesof(prefix + code + ".mid");
    ASSERT_TRUE(writefile(dir + "/hats.rpl", "; closed hi-hat to pedal hi-hat\n10:42 -> 10:44\n"));

    // Only the files with a closed hi-hat change when it is replaced.
    int hats = 0;
    // Adds 1 for each file with at least one such note, however many it has, as the program counts
    // files and not notes.
    for (const auto& [code, notes] : before)
        hats += std::any_of(notes.begin(), notes.end(), [](const Note& n) { return n.channel == 10 && n.key == 42; });
    struct Step {
        std::vector<std::string> args;
        int changed;
    };
    // Each step works on the output of the one before. The two pairs 13:14 and 14:13 stand in one
    // call because they must act together: one after the other, both parts would end up on channel
    // 13.
    const Step steps[] = {
        {{"d_", "tempo", "90"}, 36},
        {{"d_", "name", "Neuer"}, 36},
        {{"d_", "renumber", "13:14", "14:13"}, 36},
        {{"d_", "replace", "hats.rpl"}, hats},
        {{"-channel", "12", "d_", "lengths", "-percent", "50"}, 36},
    };
    // With no closed hi-hat in the demo the replacement would have nothing to show.
    ASSERT_GT(hats, 0);
    for (int channel : {12, 13, 14}) ASSERT_FALSE(onchannel(before["v11"], channel).empty()) << channel;
    for (const Step& step : steps) {
        ProgramRun run = prepwove(step.args, dir);
        EXPECT_EQ(run.status, 0) << step.args[1] << ": " << run.err;
        EXPECT_EQ(linesof(run.out).back(), std::to_string(step.changed) + " files changed") << step.args[1];
    }
    // The bass notes are half as long (at least one unit) in the prepared files.
    for (const char* code : allcodes) {
        const std::vector<Note> old = onchannel(before[code], 12);
        const std::vector<Note> now = onchannel(notesof(prefix + code + ".mid"), 12);
        // The loop uses one index for both lists, so they must be equally long. The pairs match
        // because start and key are unchanged and halving keeps the order of the lengths.
        ASSERT_EQ(now.size(), old.size()) << code;
        for (std::size_t i = 0; i < old.size(); ++i) {
            EXPECT_EQ(now[i].start, old[i].start);
            // The division rounds down: 5 units become 2, and 1 unit would become 0 but is kept at
            // 1.
            EXPECT_EQ(now[i].stop - now[i].start, std::max<uint32_t>((old[i].stop - old[i].start) / 2, 1)) << code;
        }
    }

    ProgramRun in = runprogram("inwove", {"-i", "d_", "prepared.sty"}, dir);
    ASSERT_EQ(in.status, 0) << in.out << in.err;
    const std::string again = extract(dir, dir + "/prepared.sty", "x_");

    EXPECT_EQ(TempoProbe::presettempo(again), 90);
    EXPECT_EQ(NameProbe::presetname(again), "Neuer");
    for (const char* code : allcodes) {
        SCOPED_TRACE(code);
        TempoProbe tempo;
        ASSERT_TRUE(tempo.probe(again + code + ".mid"));
        EXPECT_EQ(tempo.bpm(), 90);
        const std::vector<Note>& old = before[code];
        const std::vector<Note> now = notesof(again + code + ".mid");
        // Acc1 and Acc2 swapped their parts.
        EXPECT_EQ(onchannel(now, 13), aschannel(onchannel(old, 14), 13));
        EXPECT_EQ(onchannel(now, 14), aschannel(onchannel(old, 13), 14));
        // No step touched channels 11 and 15, so they show that packing and extracting alone
        // changes no note.
        EXPECT_EQ(onchannel(now, 11), onchannel(old, 11));
        EXPECT_EQ(onchannel(now, 15), onchannel(old, 15));
        // Every closed hi-hat became a pedal hi-hat.
        std::vector<Note> drums = onchannel(old, 10);
        for (Note& n : drums)
            if (n.key == 42) n.key = 44;
        // New keys can change the order of notes that start together: 42 stands before 43, but 44
        // stands after it.
        std::sort(drums.begin(), drums.end());
        EXPECT_EQ(onchannel(now, 10), drums);
        // The bass is shorter, to the style's resolution of two ticks.
        const std::vector<Note> oldbass = onchannel(old, 12);
        const std::vector<Note> bass = onchannel(now, 12);
        ASSERT_EQ(bass.size(), oldbass.size());
        for (std::size_t i = 0; i < bass.size(); ++i) {
            const int64_t expected = std::max<int64_t>((oldbass[i].stop - oldbass[i].start) / 2, 1);
            // Signed numbers are needed here, as the difference from the expected length can be
            // negative and would wrap around in an unsigned type.
            const int64_t length = int64_t(bass[i].stop) - int64_t(bass[i].start);
            EXPECT_EQ(bass[i].start, oldbass[i].start);
            // A length of 49 gives 24 as the expected value, and 22 to 26 are accepted.
            EXPECT_LE(std::abs(length - expected), 2) << "a bass note of " << oldbass[i].stop - oldbass[i].start;
        }
    }
}

}  // namespace
