/*
 * Checks the event classes on their own, without a file or a list. It covers the letters and names
 * that identify kinds, the state of a fresh event, storage that is reused after deletion, and the
 * small rules of notes, tempos and texts. Apart from the storage test, which mixes allocation and
 * deletion over several rounds, these are tables of inputs and expected results.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "events/AftertouchEvent.h"
#include "events/BarEvent.h"
#include "events/ControlEvent.h"
#include "events/HeaderEvent.h"
#include "events/KeyEvent.h"
#include "events/NoteEvent.h"
#include "events/PitchEvent.h"
#include "events/PolyaftertouchEvent.h"
#include "events/ProgramEvent.h"
#include "events/TempoEvent.h"
#include "events/TextEvent.h"

namespace {

// Filters and consumers test these letters and names; they must not drift.
TEST(MidiEvent, KindsCarryTheirFixedLettersAndNames) {
    struct Kind {
        std::unique_ptr<MidiEvent> event;
        int letter;
        const char* name;
    };
    // Upper and lower case are different kinds: T is tempo and t text, P program and p pitch, A
    // polyphonic and a channel aftertouch.
    Kind kinds[] = {
        {std::make_unique<HeaderEvent>(), 'H', "Header"},
        {std::make_unique<TempoEvent>(), 'T', "Tempo"},
        {std::make_unique<BarEvent>(), 'B', "Bar"},
        {std::make_unique<NoteEvent>(), 'N', "Note"},
        {std::make_unique<ProgramEvent>(), 'P', "Program"},
        {std::make_unique<ControlEvent>(), 'C', "Control"},
        {std::make_unique<TextEvent>(), 't', "Text"},
        {std::make_unique<PitchEvent>(), 'p', "Pitch"},
        {std::make_unique<AftertouchEvent>(), 'a', "Aftertouch"},
        {std::make_unique<PolyaftertouchEvent>(), 'A', "Polyaftertouch"},
        {std::make_unique<KeyEvent>(), 'k', "Key"},
    };
    for (const Kind& k : kinds) {
        EXPECT_EQ(k.event->typeletter(), k.letter) << k.name;
        ASSERT_NE(k.event->name(), nullptr);
        EXPECT_STREQ(k.event->name(), k.name);
        EXPECT_EQ(k.event->track_, 0);
        EXPECT_EQ(k.event->channel_, 0);
        EXPECT_EQ(k.event->time_, 0u);
        EXPECT_EQ(k.event->millisec_, 0);
        // A fresh note is the exception, as it has neither start nor stop yet.
        if (k.letter != 'N') {
            EXPECT_TRUE(k.event->iscomplete()) << k.name;
        }
    }
    MidiEvent base;
    EXPECT_EQ(base.typeletter(), 0);
    EXPECT_EQ(base.name(), nullptr);
    EXPECT_TRUE(base.iscomplete());
}

// Events come from a free list of blocks; live events never share a block, whatever was deleted
// before, and subclasses larger than a block still come from and go back to the heap.
TEST(MidiEvent, LiveEventsKeepTheirOwnStorageAcrossReuse) {
    // The payload alone is four times the pooled size, so this cannot fit in a block. The
    // destructor counts deletions made through base class pointers.
    struct Large : NoteEvent {
        explicit Large(int* deleted) : deleted(deleted) {}
        ~Large() override { ++*deleted; }
        char payload[4 * EventPool::pooledsize] = {};
        int* deleted;
    };
    int deleted = 0;
    for (int round = 0; round < 3; ++round) {
        // The number is stored beside the event because erasing shifts positions; it gives the
        // expected time and kind later.
        std::vector<std::pair<int, std::unique_ptr<MidiEvent>>> live;
        for (int i = 0; i < 300; ++i) {
            std::unique_ptr<MidiEvent> e;
            switch (i % 4) {
                case 0:
                    e = std::make_unique<NoteEvent>();
                    break;
                case 1:
                    // The pointer is released by an ordinary delete, so storage from the nothrow
                    // form has to be returnable in the same way.
                    e.reset(new (std::nothrow) ControlEvent);
                    break;
                case 2:
                    e = std::make_unique<TextEvent>();
                    break;
                default:
                    e = std::make_unique<Large>(&deleted);
                    break;
            }
            ASSERT_NE(e, nullptr);
            // Serves as a tag: if two live events shared a block, the later write would spoil the
            // earlier one's time.
            e->time_ = uint32_t(i);
            live.emplace_back(i, std::move(e));
            // Deletes 100 of the 300 events from varying places while others are still being made,
            // so freed blocks come back into use among live ones.
            if (i % 3 == 0) live.erase(live.begin() + i % int(live.size()));
        }
        for (const auto& [i, e] : live) {
            EXPECT_EQ(e->time_, uint32_t(i));
            // The fourth letter is N again because the large class derives from the note.
            EXPECT_EQ(e->typeletter(), "NCtN"[i % 4]) << i;
        }
    }
    // One in four of 300 is large, 75 a round; those not erased on the way are deleted with the
    // vector at the end of the round.
    EXPECT_EQ(deleted, 3 * 75);
}

TEST(NoteEvent, IsCompleteOnlyWithStartAndStop) {
    const struct {
        bool started, stopped, complete;
    } cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const auto& c : cases) {
        NoteEvent n;
        n.started_ = c.started;
        n.stopped_ = c.stopped;
        EXPECT_EQ(n.hasstart(), c.started);
        EXPECT_EQ(n.hasstop(), c.stopped);
        EXPECT_EQ(n.iscomplete(), c.complete) << c.started << c.stopped;
    }
}

TEST(TempoEvent, BeatsPerMinute) {
    const struct {
        int32_t microsec;
        int32_t bpm;
    } cases[] = {{500000, 120}, {600000, 100}, {1, 60000000}, {7000000, 8}, {0, 0}, {-5, 0}};
    // The result is 60000000 divided by the tempo with the fraction dropped: 7000000 gives 8, not
    // 9. Zero and negative tempos give 0 instead of a division.
    for (const auto& c : cases) {
        TempoEvent t;
        t.microsecperbeat_ = c.microsec;
        EXPECT_EQ(t.beatspermin(), c.bpm) << c.microsec;
    }
}

TEST(TextEvent, CopiesExactlyTheGivenBytesUpToAnEmbeddedNul) {
    const uint8_t bytes[] = {'A', 'b', 0, 'c', 'Z'};
    const struct {
        const uint8_t* data;
        int32_t length;
        bool ok;
        const char* text;
    } cases[] = {
        {bytes, 2, true, "Ab"},     {bytes, 5, true, "Ab"},  // the NUL ends the text
        {bytes + 3, 2, true, "cZ"},                          // not terminated in the source
        {bytes, 0, true, ""},                                // an unnamed track: empty, not a failure
        {nullptr, 0, true, ""},     {nullptr, 3, false, ""}, {bytes, -1, false, ""},
    };
    for (const auto& c : cases) {
        TextEvent t;
        EXPECT_EQ(t.settext(c.data, c.length), c.ok) << c.length;
        EXPECT_STREQ(t.text(), c.text) << c.length;
        // The pointer tells a refused text from an empty one; text() returns an empty string for
        // both.
        EXPECT_EQ(t.text_ != nullptr, c.ok);
    }
}

}  // namespace
