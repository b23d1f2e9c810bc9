/*
 * Feeds small hand-written or random MIDI files to the event list and compares what it hands out
 * with expected text lines. Events wait in a queue behind sounding notes: a note-off can complete
 * the note at the front and release what is ready, and the end of the file releases the rest. The
 * tests follow that path through pairing, filtering, ownership, failures and hooks that alter the
 * queue. Byte arrays hold a delta time before each event, so absolute ticks are running sums
 * within a track.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "events/EventList.h"
#include "events/NoteEvent.h"
#include "events/support/EventCollector.h"
#include "midi/MidiMergedReader.h"
#include "midi/support/MidiRecorder.h"
#include "midi/support/SmfBytes.h"

#include <cstdio>
#include <random>

namespace {

using Lines = std::vector<std::string>;

// With 96 ticks per beat and the MIDI default of 500000 microseconds per beat, tick 96 is 500 ms
// and tick 16 is 83 ms, the fraction being dropped.
std::string listfile(const std::string& name, const std::vector<Bytes>& tracks, int format = 1) {
    return scratchfile("eventlist_" + name + ".mid", smfbytes(format, 96, tracks));
}

// Reads the file with the default warning hooks and returns what they printed.
std::string readcapturingstderr(EventCollector& list) {
    list.defaults = true;
    testing::internal::CaptureStderr();
    // EXPECT rather than ASSERT: this function returns a value, which ASSERT does not allow, and
    // the capture below must be ended even after a failed read.
    EXPECT_TRUE(list.read());
    return testing::internal::GetCapturedStderr();
}

TEST(EventList, BuildsEveryKindStampedWithTrackChannelAndTime) {
    // The tempo of 600000 makes a beat of 96 ticks last 600 ms, so the note from tick 96 to 144
    // runs from 600 to 900 ms. The time signature stores its denominator as a power of two: 3
    // stands for 8. Pitch values come low seven bits first and are centred on 8192, so 00 40 gives
    // 0, 00 00 gives -8192 and 7F 7F gives 8191. Status nibble 3 is shown as channel 4; events
    // without a channel show 0.
    Bytes t = {0x00, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0,                            // tempo 600000
               0x00, 0xFF, 0x58, 0x04, 0x03, 0x03, 0x18, 0x08,                      // 3/8
               0x00, 0xFF, 0x59, 0x02, 0xFE, 0x01,                                  // two flats, minor
               0x00, 0xFF, 0x03, 0x04, 'B', 'a', 's', 's', 0x00, 0xFF, 0x01, 0x00,  // an empty text
               0x00, 0xFF, 0x06, 0x03, 'A', 0x00, 'B',                              // a NUL ends the text
               0x60, 0xC3, 0x05, 0x00, 0xB3, 0x07, 0x64,  // volume reaches the list as a control
               0x00, 0xB3, 0x65, 0x00, 0x00, 0xB3, 0x64, 0x00, 0x00, 0xB3, 0x06, 0x02,  // pitch-bend range
               0x00, 0xE3, 0x00, 0x40, 0x00, 0xE3, 0x00, 0x00, 0x00, 0xE3, 0x7F, 0x7F, 0x00, 0xD3, 0x22, 0x00, 0xA3,
               0x3C, 0x11, 0x00, 0x93, 0x3C, 0x50, 0x30, 0x83, 0x3C, 0x40,  // the note-off velocity
                                                                            // is not kept
               0x00, 0xFF, 0x2F, 0x00};
    EventCollector list(listfile("kinds", {t}), nullptr);
    ASSERT_TRUE(list.read());
    // The note-off at tick 144 completes the one note and lets the queue out, which is why the
    // events stand before the end-of-file mark here.
    const Lines expected = {
        "<begin>",
        "H t0 c0 @0/0 format 1 tracks 1 upb 96",
        "T t1 c0 @0/0 600000",
        "B t1 c0 @0/0 3/8",
        "k t1 c0 @0/0 -2 1",
        "t t1 c0 @0/0 type 3 \"Bass\"",
        "t t1 c0 @0/0 type 1 \"\"",
        "t t1 c0 @0/0 type 6 \"A\"",
        "P t1 c4 @96/600 5",
        "C t1 c4 @96/600 7=100",
        "C t1 c4 @96/600 101=0",
        "C t1 c4 @96/600 100=0",
        "C t1 c4 @96/600 6=2",
        "p t1 c4 @96/600 0",
        "p t1 c4 @96/600 -8192",
        "p t1 c4 @96/600 8191",
        "a t1 c4 @96/600 34",
        "A t1 c4 @96/600 key 60 17",
        "N t1 c4 @96/600 key 60 vel 80 stop 144/900",
        "<endoffile>",
        "<end>",
    };
    EXPECT_EQ(list.lines, expected);
    // The 21 expected lines less the three hook marks.
    EXPECT_EQ(list.handedout(), 18);
    EXPECT_EQ(list.queue_.count(), 0);
}

TEST(EventList, WithoutNotesEverythingComesOutAtTheEndSilently) {
    Bytes t = {0x00, 0xC0, 0x01, 0x10, 0xB0, 0x07, 0x50, 0x10, 0xFF, 0x01, 0x01, 'x', 0x00, 0xFF, 0x2F, 0x00};
    EventCollector list(listfile("nonotes", {t}), nullptr);
    EXPECT_EQ(readcapturingstderr(list), "");
    // No note-off comes to release anything, so even the begin mark follows the end-of-file mark.
    const Lines expected = {"<endoffile>",
                            "<begin>",
                            "H t0 c0 @0/0 format 1 tracks 1 upb 96",
                            "P t1 c1 @0/0 1",
                            "C t1 c1 @16/83 7=80",
                            "t t1 c0 @32/166 type 1 \"x\"",
                            "<end>"};
    EXPECT_EQ(list.lines, expected);
}

TEST(EventList, NoteThatNeverStopsHoldsBackLaterEventsUntilTheEnd) {
    // Note 60 starts at 0, the control and note 62 at 96, note 62 stops at 144, the program comes
    // at 192 and the file ends at 208.
    Bytes t = {0x00, 0x90, 0x3C, 0x40,                          // never stopped
               0x60, 0xB0, 0x07, 0x64, 0x00, 0x91, 0x3E, 0x41,  // stopped at 144, waits behind the first note
               0x30, 0x81, 0x3E, 0x00, 0x30, 0xC0, 0x05, 0x10, 0xFF, 0x2F, 0x00};  // the file ends at 208
    EventCollector list(listfile("unstopped", {t}), "NCP");
    EXPECT_EQ(readcapturingstderr(list), "Warning: 1 notes were not stopped:\n");
    // Four events are queued at the end, the control, the finished note and the program among
    // them, while the warning counts just the one sounding note. That note gets the end of the
    // file as its stop: 208 * 500 / 96 is 1083 ms.
    const Lines expected = {"<endoffile>",
                            "<unstopped 4>",
                            "<begin>",
                            "N t1 c1 @0/0 key 60 vel 64 stop 208/1083",
                            "C t1 c1 @96/500 7=100",
                            "N t1 c2 @96/500 key 62 vel 65 stop 144/750",
                            "P t1 c1 @192/1000 5",
                            "<end>"};
    EXPECT_EQ(list.lines, expected);
}

TEST(EventList, NoteOffWithoutSoundingNoteIsReportedAndNotQueued) {
    // A note on key 61 does not match an off on key 60, nor one on another channel.
    Bytes t = {0x00, 0x90, 61,   0x40, 0x30, 0x80, 60,   0x22, 0x00, 0x81,
               61,   0x00, 0x10, 0x80, 61,   0x00, 0x00, 0xFF, 0x2F, 0x00};
    {
        EventCollector list(listfile("unmatched", {t}), "N");
        // A stray stop is described as a note with start 0, the velocity of the note-off (0x22 is
        // 34) and the time of the note-off as its stop. Both reports precede the begin mark
        // because note 61 is still sounding then and holds the output back.
        const Lines expected = {"<unmatched N t1 c1 @0/0 key 60 vel 34 stop 48/250 nostart>",
                                "<unmatched N t1 c2 @0/0 key 61 vel 0 stop 48/250 nostart>",
                                "<begin>",
                                "N t1 c1 @0/0 key 61 vel 64 stop 64/333",
                                "<endoffile>",
                                "<end>"};
        // This call performs the read, so it has to come before the comparison of the lines.
        EXPECT_EQ(readcapturingstderr(list),
                  "Warning: stopped note that was not started\nWarning: stopped note that was not started\n");
        EXPECT_EQ(list.lines, expected);
    }
}

TEST(EventList, NoteOffStopsTheEarliestSoundingNote) {
    struct Case {
        const char* name;
        std::vector<Bytes> tracks;
        Lines notes;
    };
    // In the last case the off of track 3 at tick 16 finds no note of its own track and takes the
    // one of track 2, queued after that of track 1. Of the two offs at tick 32, one then stops the
    // remaining note and the other finds none.
    const Case cases[] = {
        {"twice",
         {{0x00, 0x90, 60, 0x10, 0x10, 0x90, 60, 0x20, 0x10, 0x80, 60, 0x00, 0x10, 0x80, 60, 0x00}},
         {"N t1 c1 @0 key 60 vel 16 stop 32", "N t1 c1 @16 key 60 vel 32 stop 48"}},
        // A velocity-0 note-on stops a note like a note-off (here through running status).
        {"velocityzero", {{0x00, 0x90, 60, 0x10, 0x10, 60, 0x00}}, {"N t1 c1 @0 key 60 vel 16 stop 16"}},
        // The earlier note is stopped even when it lies on another track.
        {"othertrack",
         {{0x00, 0x90, 60, 0x10, 0x30, 0x80, 60, 0x00}, {0x10, 0x90, 60, 0x20, 0x10, 0x80, 60, 0x00}},
         {"N t1 c1 @0 key 60 vel 16 stop 32", "N t2 c1 @16 key 60 vel 32 stop 48"}},
        // With equal starts the note of the note-off's own track is taken, whichever is queued first.
        {"equalstartfirst",
         {{0x00, 0x90, 60, 0x10, 0x10, 0x80, 60, 0x00}, {0x00, 0x90, 60, 0x20, 0x20, 0x80, 60, 0x00}},
         {"N t1 c1 @0 key 60 vel 16 stop 16", "N t2 c1 @0 key 60 vel 32 stop 32"}},
        {"equalstartsecond",
         {{0x00, 0x90, 60, 0x10, 0x20, 0x80, 60, 0x00}, {0x00, 0x90, 60, 0x20, 0x10, 0x80, 60, 0x00}},
         {"N t1 c1 @0 key 60 vel 16 stop 32", "N t2 c1 @0 key 60 vel 32 stop 16"}},
        // Among equal starts on other tracks the last queued is taken.
        {"equalstartothers",
         {{0x00, 0x90, 60, 0x10, 0x20, 0x80, 60, 0x00},
          {0x00, 0x90, 60, 0x20, 0x20, 0x80, 60, 0x00},
          {0x10, 0x80, 60, 0x00}},
         {"N t1 c1 @0 key 60 vel 16 stop 32", "N t2 c1 @0 key 60 vel 32 stop 16"}},
    };
    for (const Case& c : cases) {
        std::vector<Bytes> tracks;
        // The tables leave out the end-of-track event that closes a track; it is added here.
        for (const Bytes& t : c.tracks) tracks.push_back(catbytes({t, endoftrackbytes()}));
        EventCollector list(listfile(c.name, tracks), "N");
        // Leaves out the marks of unmatched stops as well, so that a case lists notes alone.
        list.hooks = false;
        list.millis = false;
        ASSERT_TRUE(list.read()) << c.name;
        EXPECT_EQ(list.lines, c.notes) << c.name;
    }
}

// The pairing rule applied literally (a forward walk over the whole queue per note-off) to the notes
// of the time-ordered reader, against the list's faster search, on crowded random note streams.
TEST(EventList, PairsNotesAsTheForwardWalkOverTheQueueDoes) {
    // One entry of the reference queue. The channel counts from 1 as in the events, whereas the
    // reader's lines count from 0.
    struct Note {
        int track, channel, key, velocity;
        unsigned start, stop;
        bool stopped;
    };
    // A fixed seed repeats the same streams on each run with the same standard library, so the
    // round number in a failure message is enough to find the file again.
    std::mt19937 rng(4242);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 40; ++round) {
        std::vector<Bytes> tracks;
        // Counting down calls pick once for the limit; in the loop condition it would draw anew on
        // each pass.
        for (int t = pick(1, 4); t > 0; --t) {
            Bytes b;
            for (int e = pick(0, 120); e > 0; --e) {
                // 0 makes a note-off, 1 a note-on with a velocity from 1 to 127, 2 a note-on with
                // velocity 0, which also stops. Three keys on two channels, and a delta of 0 in
                // about a quarter of the events, make overlapping notes and equal starts frequent.
                int kind = pick(0, 2);
                b = catbytes({b,
                              varlenbytes(uint32_t(pick(0, 3) == 0 ? 0 : pick(1, 20))),
                              {uint8_t((kind == 0 ? 0x80 : 0x90) | pick(0, 1)), uint8_t(pick(60, 62)),
                               uint8_t(kind == 2 ? 0 : pick(1, 127))}});
            }
            tracks.push_back(catbytes({b, endoftrackbytes()}));
        }
        std::string path = listfile("pairing" + std::to_string(round), tracks);

        Recorder<MidiMergedReader> merged(path.c_str(), nullptr, BufferedFile::readmode);
        ASSERT_TRUE(merged.read());
        std::vector<Note> queue;
        Lines expected;
        unsigned end = 0;
        for (const std::string& line : merged.lines) {
            int track = 0, channel = 0, key = 0, velocity = 0;
            unsigned time = 0;
            char what[16] = "";
            // A line of another shape fails the test instead of being skipped. The width of 15
            // leaves room in the buffer for the terminating zero.
            ASSERT_EQ(std::sscanf(line.c_str(), "%d@%u %15s %d %d %d", &track, &time, what, &channel, &key, &velocity),
                      6);
            // Lines arrive in time order, so this ends up as the time of the last event, which
            // serves as the stop of notes left sounding.
            end = time;
            // Each noteon line is taken as a start, so a note-on with velocity 0 has to arrive
            // under another name.
            if (std::string(what) == "noteon") {
                queue.push_back({track, channel + 1, key, velocity, time, 0, false});
                continue;
            }
            int chosen = -1;
            bool ownseen = false;
            for (int i = 0; i < int(queue.size()); ++i) {
                const Note& n = queue[size_t(i)];
                // Stopped notes stay in the queue, as they are needed for the expected lines
                // later, and are passed over here.
                if (n.stopped || n.key != key || n.channel != channel + 1) continue;
                // The queue is in start order, so ">=" can hold for an equal start but not for a
                // later one. A note of the off's own track thus replaces a candidate with the same
                // start, yet not an earlier one from another track: with another track's note at 0
                // and an own note at 16, the one at 0 is stopped.
                if (n.track == track) {
                    ownseen = true;
                    if (chosen < 0 || queue[size_t(chosen)].start >= n.start) chosen = i;
                } else if (chosen < 0 || (!ownseen && queue[size_t(chosen)].start >= n.start)) {
                    chosen = i;
                }
            }
            if (chosen < 0) {
                // Spelled as the collector writes an unmatched stop without milliseconds, hence
                // the fixed start of 0.
                expected.push_back("<unmatched N t" + std::to_string(track) + " c" + std::to_string(channel + 1) +
                                   " @0 key " + std::to_string(key) + " vel " + std::to_string(velocity) + " stop " +
                                   std::to_string(time) + " nostart>");
            } else {
                queue[size_t(chosen)].stop = time;
                queue[size_t(chosen)].stopped = true;
            }
        }
        for (const Note& n : queue)
            expected.push_back("N t" + std::to_string(n.track) + " c" + std::to_string(n.channel) + " @" +
                               std::to_string(n.start) + " key " + std::to_string(n.key) + " vel " +
                               std::to_string(n.velocity) + " stop " + std::to_string(n.stopped ? n.stop : end));

        EventCollector list(path, "N");
        list.millis = false;
        ASSERT_TRUE(list.read());
        Lines got;
        // Keeps note lines and unmatched reports and drops the other hook marks, for which the
        // walk has no counterpart.
        for (const std::string& l : list.lines)
            if (l.rfind("<unmatched", 0) == 0 || l[0] == 'N') got.push_back(l);
        // The list hands notes out in start order while the walk lists unmatched stops as they occur;
        // compare both groups separately.
        auto split = [](const Lines& lines, bool unmatched) {
            Lines out;
            for (const std::string& l : lines)
                if ((l[0] == '<') == unmatched) out.push_back(l);
            return out;
        };
        EXPECT_EQ(split(got, true), split(expected, true)) << "round " << round;
        EXPECT_EQ(split(got, false), split(expected, false)) << "round " << round;
    }
}

// The notes' letter also governs the reports: the stray off for key 61 produces a warning when N
// is in the filter and nothing otherwise.
TEST(EventList, FilterBuildsOnlyTheNamedKinds) {
    Bytes t = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xC0, 0x01, 0x00, 0x90, 60,   0x10, 0x10,
               0xB0, 0x07, 0x50, 0x10, 0x80, 60,   0x00, 0x00, 0x80, 61,   0x00, 0x00, 0xFF, 0x2F, 0x00};
    const struct {
        const char* filter;
        Lines lines;
    } cases[] = {
        {"N", {"N t1 c1 @0/0 key 60 vel 16 stop 32/166"}},
        {"TP", {"T t1 c0 @0/0 500000", "P t1 c1 @0/0 1"}},
        {"CH", {"H t0 c0 @0/0 format 0 tracks 1 upb 96", "C t1 c1 @16/83 7=80"}},
        {"", {}},  // nothing is built, not even the report of the stray note-off
    };
    for (const auto& c : cases) {
        // Format 0 is passed here, which the expected header line of the "CH" case shows.
        EventCollector list(listfile(std::string("filter") + c.filter, {t}, 0), c.filter);
        list.hooks = false;
        EXPECT_EQ(readcapturingstderr(list), c.filter[0] == 'N' ? "Warning: stopped note that was not started\n" : "")
            << c.filter;
        EXPECT_EQ(list.lines, c.lines) << c.filter;
    }
}

TEST(EventList, WithoutOwnershipTheConsumerKeepsTheEvents) {
    struct Keeper : EventList {
        using EventList::EventList;
        std::vector<std::unique_ptr<MidiEvent>> kept;
        // Takes ownership of each event it is handed, which is sound just as long as the list does
        // not delete it too.
        void output(MidiEvent* e) override { kept.emplace_back(e); }
    };
    Bytes t = {0x00, 0x90, 60, 0x10, 0x10, 0x80, 60, 0x00, 0x00, 0xC0, 0x07, 0x00, 0xFF, 0x2F, 0x00};
    std::vector<std::unique_ptr<MidiEvent>> kept;
    {
        Keeper list(listfile("keeper", {t}).c_str(), "NP");
        // Has to be set before the read, since events are handed out during it; with two owners an
        // event would be deleted twice.
        list.ownsevents_ = false;
        ASSERT_TRUE(list.read());
        // Moved out before the list is destroyed, so the descriptions below also show that the
        // events outlive it.
        kept = std::move(list.kept);
    }
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(describe(*kept[0]), "N t1 c1 @0/0 key 60 vel 16 stop 16/83");
    EXPECT_EQ(describe(*kept[1]), "P t1 c1 @16/83 7");
}

TEST(EventList, OutOfMemoryStopsTheReadAndTheListFreesWhatIsQueued) {
    struct Failing : EventCollector {
        using EventCollector::EventCollector;
        void output(MidiEvent* e) override {
            EventCollector::output(e);
            // Reports the failure from inside the hand-out, after the first event has been
            // recorded and while others are still waiting.
            outofmemory();
        }
    };
    // Program 1, note 60 and program 2 are queued at tick 0. The off at 16 releases program 1,
    // whose output fails, so the note-on for 62 that follows is not queued any more.
    Bytes t = {0x00, 0xC0, 0x01, 0x00, 0x90, 60, 0x10, 0x00, 0xC0, 0x02, 0x10,
               0x80, 60,   0x00, 0x00, 0x90, 62, 0x10, 0x00, 0xFF, 0x2F, 0x00};
    Failing list(listfile("outofmemory", {t}), "NP");
    EXPECT_FALSE(list.read());
    EXPECT_TRUE(list.failed);
    EXPECT_EQ(list.lines, (Lines{"<begin>", "P t1 c1 @0/0 1"}));
    EXPECT_EQ(list.handedout(), 1);
    EXPECT_EQ(list.queue_.count(), 2) << "the stopped note and the later program wait; the list deletes them";
}

// A hook may take events out of the queue, put its own in or stop a queued note itself; the
// note-offs that follow still pair with the notes that are really queued and sounding.
TEST(EventList, NoteOffsPairWithTheQueueAsTheHooksLeftIt) {
    struct Rearranging : EventCollector {
        using EventCollector::EventCollector;
        void output(MidiEvent* e) override {
            EventCollector::output(e);
            // The cast relies on the "N" filter, which lets nothing but notes into the list. The
            // queue is rearranged once, when note 60 comes out.
            if (static_cast<const NoteEvent*>(e)->key_ != 60) return;
            // Behind the stopped note 60 wait notes 62, 64 and 66: drop 62, stop 66, add a sounding 65.
            for (int i = 0; i < queue_.count(); ++i) {
                // Removing an entry moves the later ones down, so the loop steps over note 64
                // after dropping 62; 64 needs no change here.
                auto* n = static_cast<NoteEvent*>(queue_.at(i));
                if (n->key_ == 62)
                    queue_.removeanddelete(n);
                else if (n->key_ == 66) {
                    // 20 differs from the tick of the real off for 66, so the expected line shows
                    // which of the two set the stop.
                    n->stoptime_ = 20;
                    n->stopped_ = true;
                }
            }
            // The start time is left at its initial 0, the start of the waiting notes, and the
            // note comes out behind them. It is marked started but not stopped, so the off for 65
            // can pair with it; the queue takes over the pointer.
            auto* own = new NoteEvent;
            own->track_ = 1;
            own->channel_ = 1;
            own->key_ = 65;
            own->velocity_ = 99;
            own->started_ = true;
            queue_.add(own);
        }
    };
    // The offs fall at ticks 16, 32, 48, 56 and 64 for keys 60, 62, 65, 64 and 66. Those for 62
    // and 66 are unmatched, because one note was removed and the other is already stopped.
    Bytes t = {0x00, 0x90, 60,   0x10, 0x00, 0x90, 62,   0x20, 0x00, 0x90, 64,   0x30, 0x00, 0x90,
               66,   0x40, 0x10, 0x80, 60,   0x00, 0x10, 0x80, 62,   0x00, 0x10, 0x80, 65,   0x00,
               0x08, 0x80, 64,   0x00, 0x08, 0x80, 66,   0x00, 0x00, 0xFF, 0x2F, 0x00};
    Rearranging list(listfile("rearranging", {t}), "N");
    list.millis = false;
    ASSERT_TRUE(list.read());
    const Lines expected = {"<begin>",
                            "N t1 c1 @0 key 60 vel 16 stop 16",
                            "<unmatched N t1 c1 @0 key 62 vel 0 stop 32 nostart>",
                            "N t1 c1 @0 key 64 vel 48 stop 56",
                            "N t1 c1 @0 key 66 vel 64 stop 20",
                            "N t1 c1 @0 key 65 vel 99 stop 48",
                            "<unmatched N t1 c1 @0 key 66 vel 0 stop 64 nostart>",
                            "<endoffile>",
                            "<end>"};
    EXPECT_EQ(list.lines, expected);
}

TEST(EventList, ReadErrorsComeFromTheReader) {
    EventCollector list(scratchfile("eventlist_garbage.mid", Bytes(64, 0x33)), nullptr);
    EXPECT_FALSE(list.read());
    EXPECT_EQ(list.errors, std::vector<std::string>{"missing midi header MThd"});
    // Bytes without the header chunk fail before anything is handed out, so not even the begin
    // mark appears.
    EXPECT_TRUE(list.lines.empty());

    EventCollector absent(scratchpath("eventlist_absent.mid"), nullptr);
    EXPECT_EQ(absent.stream(), nullptr);
    EXPECT_FALSE(absent.read());
}

}  // namespace
