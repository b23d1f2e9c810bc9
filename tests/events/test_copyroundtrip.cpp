/*
 * Copies MIDI files through a reader coupled to a writer and checks that the copy reads back like
 * the source. Source and copy are both read by the sequential file reader and by the event list,
 * and the resulting text logs are compared, not the bytes. Inputs are generated from fixed seeds
 * or taken from a directory of real files; one further test checks the list's order and pairing
 * without copying.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "events/support/EventCollector.h"
#include "midi/MidiCopier.h"
#include "midi/MidiWriter.h"
#include "midi/support/MidiRecorder.h"
#include "midi/support/RandomSmf.h"
#include "midi/support/SmfBytes.h"

namespace {

bool copyfile(const std::string& in, const std::string& out) {
    MidiCopier copier(in.c_str(), nullptr);
    // Without an input stream there is nothing to copy, so this returns before a writer is made
    // for the output path.
    if (copier.stream() == nullptr) return false;
    MidiWriter writer(out.c_str());
    copier.setwriter(&writer);
    bool ok = copier.read();
    // The writer is declared after the copier and so is destroyed first; this keeps the copier
    // from holding a pointer to a dead writer.
    copier.clearwriter();
    copier.close();
    // finish() stands first so that it runs even after a failed read.
    return writer.finish() && ok;
}

struct Reading {
    bool ok = false;
    std::vector<std::string> events;     // every callback of the file reader, per track in file order
    std::vector<std::string> collected;  // what the event collection hands out, with its hook calls
};

Reading readboth(const std::string& path) {
    Reading r;
    Recorder<MidiFile> sequential(path.c_str(), nullptr, BufferedFile::readmode);
    r.ok = sequential.read() && sequential.errors.empty();
    r.events = sequential.lines;
    EventCollector list(path, nullptr);
    // The read stands left of && so that the list is still filled when the sequential reader
    // failed.
    r.ok = list.read() && r.ok;
    r.collected = list.lines;
    return r;
}

// A copy holds the same events at the same times: what both readers deliver is equal.
void expectsamecopy(const std::string& in, const std::string& out, const std::string& what) {
    Reading original = readboth(in);
    // Two failed reads could leave equal, empty logs, so success is required before comparing. A
    // failed ASSERT leaves this function alone; the caller's loop goes on with its next file.
    ASSERT_TRUE(original.ok) << what;
    ASSERT_TRUE(copyfile(in, out)) << what;
    Reading copy = readboth(out);
    ASSERT_TRUE(copy.ok) << what;
    EXPECT_EQ(copy.events, original.events) << what;
    EXPECT_EQ(copy.collected, original.collected) << what;
}

TEST(CopyRoundTrip, GeneratedFiles) {
    for (uint32_t seed = 1000; seed < 1080; ++seed) {
        std::string name = "roundtrip_random" + std::to_string(seed);
        std::string in = scratchfile(name + ".mid", randomsmf(seed));
        expectsamecopy(in, scratchpath(name + "_copy.mid"), "seed " + std::to_string(seed));
    }
}

TEST(CopyRoundTrip, EventsComeOutInTimeOrderWithNotesPaired) {
    for (uint32_t seed = 2000; seed < 2040; ++seed) {
        std::string path = scratchfile("roundtrip_order" + std::to_string(seed) + ".mid", randomsmf(seed));
        struct Check : EventCollector {
            using EventCollector::EventCollector;
            // Starting at 0 means the first event cannot count as out of order. Equal times are in
            // order too, and a note of zero length counts as paired.
            uint32_t last = 0;
            int disorder = 0, unpaired = 0;
            void output(MidiEvent* e) override {
                disorder += int(e->time_ < last);
                last = e->time_;
                if (auto* n = dynamic_cast<NoteEvent*>(e)) unpaired += int(!n->iscomplete() || n->stoptime_ < n->time_);
            }
        } check(path, nullptr);
        ASSERT_TRUE(check.read()) << seed;
        EXPECT_EQ(check.disorder, 0) << seed;
        EXPECT_EQ(check.unpaired, 0) << seed;
        EXPECT_EQ(check.queue_.count(), 0) << seed;
    }
}

TEST(CopyRoundTrip, RealMidiFiles) {
    const std::string dir = REAL_MIDI_DIR;
    if (dir.empty() || !std::filesystem::is_directory(dir))
        GTEST_SKIP() << "no real MIDI files: install the Debian package openttd-openmsx and configure again";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".mid") files.push_back(entry.path());
    // A directory is listed in no defined order; sorting makes runs comparable.
    std::sort(files.begin(), files.end());
    // A missing directory skips the test, but one without .mid files fails it.
    ASSERT_FALSE(files.empty()) << dir;
    for (const auto& file : files)
        expectsamecopy(file.string(), scratchpath("roundtrip_real_" + file.filename().string()), file.string());
}

}  // namespace
