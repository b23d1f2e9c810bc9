/*
 * Turns the decoder's callbacks into event objects and queues them until they can be handed to
 * output() in queue order. A note is complete only once its note-off has arrived, so flush() hands
 * out events from the front and stops at the first incomplete one. To find the note a note-off
 * belongs to, noteon() enters each note in a table of linked lists, one per channel and key, and
 * noteoff() takes it out again. The table is only good while it matches the queue; when hooks have
 * changed the queue, it is rebuilt from it. At the end of the file the remaining notes are stopped
 * at the final time and flushed.
 */
#include "events/EventList.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <typeinfo>

#include "events/AftertouchEvent.h"
#include "events/BarEvent.h"
#include "events/ControlEvent.h"
#include "events/HeaderEvent.h"
#include "events/KeyEvent.h"
#include "events/MidiEvent.h"
#include "events/NoteEvent.h"
#include "events/PitchEvent.h"
#include "events/PolyaftertouchEvent.h"
#include "events/ProgramEvent.h"
#include "events/TempoEvent.h"
#include "events/TextEvent.h"

namespace {

// Centre of the 14-bit pitch bend range.
constexpr int32_t pitchcentre = 8192;
// Slots of the sounding-note lists: 16 channels by 256 key values.
constexpr size_t midichannels = 16;
// Keys are bytes, so with 256 values per channel any key is a valid index, also one above 127.
constexpr size_t keyvalues = 256;

// Every kind the list builds comes from the events' free list.
static_assert(sizeof(AftertouchEvent) <= EventPool::pooledsize && sizeof(BarEvent) <= EventPool::pooledsize &&
              sizeof(ControlEvent) <= EventPool::pooledsize && sizeof(HeaderEvent) <= EventPool::pooledsize &&
              sizeof(KeyEvent) <= EventPool::pooledsize && sizeof(NoteEvent) <= EventPool::pooledsize &&
              sizeof(PitchEvent) <= EventPool::pooledsize && sizeof(PolyaftertouchEvent) <= EventPool::pooledsize &&
              sizeof(ProgramEvent) <= EventPool::pooledsize && sizeof(TempoEvent) <= EventPool::pooledsize &&
              sizeof(TextEvent) <= EventPool::pooledsize);

// What iscomplete() answers, without its three virtual calls for a NoteEvent itself (by far the most
// common event): what NoteEvent's own functions answer.
inline bool complete(const MidiEvent& event) {
    // The test is for the exact type: a class derived from NoteEvent may answer iscomplete()
    // differently and has to take the virtual call.
    if (typeid(event) == typeid(NoteEvent)) {
        const auto& note = static_cast<const NoteEvent&>(event);
        return note.started_ && note.stopped_;
    }
    return event.iscomplete();
}

}  // namespace

// Entry 0 of sounding_ is a placeholder, so that index 0 can mean "no entry" in the links. Moving
// the thread's spare table out leaves null behind, so a second list alive on the same thread
// allocates a table of its own, which starts zeroed.
EventList::EventList(const char* filename, const char* filter)
    : DirectDecoding(filename, nullptr, readmode), filter_(filter), sounding_(1), slots_(std::move(sparetable())) {
    if (!slots_) slots_ = std::make_unique<Slot[]>(midichannels * keyvalues);
}

// One spare table per thread, so no lock is needed and lists made one after another reuse the same
// memory.
std::unique_ptr<EventList::Slot[]>& EventList::sparetable() {
    thread_local std::unique_ptr<Slot[]> spare;
    return spare;
}

// Inline: every note-on and note-off asks.
[[gnu::always_inline]] inline uint16_t EventList::slotof(uint8_t channel, uint8_t key) {
    // Event channels count from 1. Channel 10 with key 36 gives 9 * 256 + 36 = 2340; channel 0
    // wraps round to the last group, so the result stays below 4096.
    return static_cast<uint16_t>((size_t(channel - 1) % midichannels) * keyvalues + key);
}

// Inline into noteon(), which calls it for every note.
[[gnu::always_inline]] inline void EventList::addsounding(NoteEvent* note, int index, bool plain) {
    // The position is the queue index plus frontposition_, so it can stay fixed while events leave
    // at the front.
    const Sounding added = {note, frontposition_ + uint64_t(index), 0, slotof(note->channel_, note->key_), plain};
    uint32_t entry = freesounding_;
    if (entry != 0) {
        freesounding_ = sounding_[entry].next;
        sounding_[entry] = added;
    } else {
        entry = newsounding(added);
    }
    // Appending at the tail keeps each list in queue order, on which choosesounding() relies.
    Slot& slot = slots_[added.slot];
    if (slot.last != 0)
        sounding_[slot.last].next = entry;
    else
        slot.first = entry;
    slot.last = entry;
}

// Growing the vector may move the entries, which is why lists link them by index and not by
// pointer.
uint32_t EventList::newsounding(const Sounding& added) {
    sounding_.push_back(added);
    return static_cast<uint32_t>(sounding_.size() - 1);
}

// The lists are linked one way only, so the caller passes the entry's predecessor in the same
// list, or 0 when the entry is the first.
void EventList::unlinksounding(Slot& slot, uint32_t entry, uint32_t before) {
    Sounding& gone = sounding_[entry];
    if (before != 0)
        sounding_[before].next = gone.next;
    else
        slot.first = gone.next;
    if (slot.last == entry) slot.last = before;
    // The freed entry goes to the head of the free chain but keeps its slot number, which
    // clearsounding() still reads.
    gone.note = nullptr;
    gone.next = freesounding_;
    freesounding_ = entry;
}

// Clears by entry rather than going through all 4096 slots, so a short file costs little.
void EventList::clearsounding() {
    // Every slot in use has an entry; the notes themselves may be gone already.
    for (const Sounding& s : sounding_) slots_[s.slot] = {};
    // Keeps the placeholder at index 0. The free chain must be dropped too, since its entries no
    // longer exist.
    sounding_.resize(1);
    freesounding_ = 0;
}

// Rebuilds the table from the queue. Counting starts afresh, so positions equal queue indexes
// here.
void EventList::findsounding() {
    clearsounding();
    frontposition_ = 0;
    for (int i = 0; i < queue_.count(); ++i) {
        MidiEvent* e = queue_.at(i);
        if (e == nullptr || e->iscomplete()) continue;
        // A queued note may be of a derived class, so it is not marked plain and stillsounding()
        // will ask its iscomplete().
        if (auto* n = dynamic_cast<NoteEvent*>(e)) addsounding(n, i, false);
    }
    synced_ = queue_.changes();
}

EventList::~EventList() {
    queue_.clear();
    // The table goes back zeroed, for the next list of this thread.
    if (!slots_) return;
    // Must run before the table is moved away, because it writes through slots_.
    clearsounding();
    sparetable() = std::move(slots_);
}

// flush() calls this just before the first event, so it is not called when nothing is handed out;
// endoutput() is called at the end of the file even then.
void EventList::beginoutput() {}

void EventList::output(MidiEvent*) {}

void EventList::unmatchedstop(NoteEvent*) {
    std::fprintf(stderr, "Warning: stopped note that was not started\n");
}

// Has to count, because complete events may also be waiting behind an incomplete one.
void EventList::unstopped() {
    int incomplete = 0;
    for (int i = 0; i < queue_.count(); ++i)
        if (const MidiEvent* e = queue_.at(i); e != nullptr && !e->iscomplete()) ++incomplete;
    std::fprintf(stderr, "Warning: %d notes were not stopped:\n", incomplete);
}

void EventList::endoutput() {}

void EventList::outofmemory() {
    failed = true;
}

void EventList::queuefull() {
    failed = true;
}

// Letter 0 is ruled out first, since strchr() would find the filter's terminating zero and report
// a match.
bool EventList::filtered(int letter) const {
    return letter != 0 && std::strchr(filter_, letter) != nullptr;
}

bool EventList::enqueue(MidiEvent* event, int channel) {
    return stampandqueue(event, channel);
}

// One sounding note holds back everything behind it. With a note from tick 0 to 100 and a control
// change at 10, the control change is handed out only when the note-off at 100 arrives.
void EventList::flush() {
    while (queue_.count() > 0) {
        MidiEvent* event = queue_.at(0);
        if (event == nullptr || !complete(*event)) return;
        if (handedout_ == 0) beginoutput();
        output(event);
        ++handedout_;
        // The hook may have rearranged the queue; take out this very event.
        const int index = queue_.at(0) == event ? 0 : queue_.indexof(event);
        // A negative index means the hook took the event out of the queue itself; then it is not
        // deleted here either.
        if (index >= 0) {
            queueremoveat(index);
            if (ownsevents_) delete event;
        }
        // A hook may have set failed during output(); the rest then stays in the queue.
        if (failed) return;
    }
}

// Goes through queueadd() and not stampandqueue(), so a refused event, reported as 0, must be
// deleted here.
void EventList::header(int fmt, int tracks, int division) {
    if (!wanted(HeaderEvent::letter)) return;
    auto* e = new (std::nothrow) HeaderEvent;
    if (e == nullptr) {
        outofmemory();
        return;
    }
    e->unitsperbeat_ = division;
    e->format_ = fmt;
    e->tracks_ = tracks;
    // The header belongs to no track and no time.
    if (queueadd(e) == 0) {
        delete e;
        outofmemory();
    }
}

void EventList::text(int type, int32_t length, const char*, const uint8_t* data) {
    if (!wanted(TextEvent::letter)) return;
    // Frees the event if its text cannot be stored; release() then gives it up to stampandqueue().
    std::unique_ptr<TextEvent> e(new (std::nothrow) TextEvent);
    if (!e || !e->settext(data, length)) {
        outofmemory();
        return;
    }
    e->texttype_ = type;
    stampandqueue(e.release(), -1);
}

void EventList::timesignature(int numerator, int denominator, int, int) {
    if (!wanted(BarEvent::letter)) return;
    auto* e = new (std::nothrow) BarEvent;
    if (e != nullptr) {
        e->numerator_ = numerator;
        e->denominator_ = denominator;
    }
    // Meta events have no channel, hence the -1. After a failed allocation the pointer passed on
    // is null, as in the similar methods below.
    stampandqueue(e, -1);
}

void EventList::tempo(uint32_t value) {
    if (!wanted(TempoEvent::letter)) return;
    auto* e = new (std::nothrow) TempoEvent;
    if (e != nullptr) e->microsecperbeat_ = static_cast<int32_t>(value);
    stampandqueue(e, -1);
}

void EventList::keysignature(int sharpsflats, int minor) {
    if (!wanted(KeyEvent::letter)) return;
    auto* e = new (std::nothrow) KeyEvent;
    if (e != nullptr) {
        e->sharpsflats_ = sharpsflats;
        e->minor_ = minor;
    }
    stampandqueue(e, -1);
}

void EventList::program(int channel, int value) {
    if (!wanted(ProgramEvent::letter)) return;
    auto* e = new (std::nothrow) ProgramEvent;
    if (e != nullptr) e->program_ = static_cast<uint8_t>(value);
    stampandqueue(e, channel);
}

void EventList::control(int channel, int controller, int value) {
    if (!wanted(ControlEvent::letter)) return;
    auto* e = new (std::nothrow) ControlEvent;
    if (e != nullptr) {
        e->controller_ = static_cast<uint8_t>(controller);
        e->value_ = static_cast<uint8_t>(value);
    }
    stampandqueue(e, channel);
}

void EventList::noteon(int channel, int note, int velocity) {
    if (!wanted(NoteEvent::letter)) return;
    auto* e = new (std::nothrow) NoteEvent;
    if (e != nullptr) {
        e->key_ = static_cast<uint8_t>(note);
        e->velocity_ = static_cast<uint8_t>(velocity);
        e->started_ = true;
    }
    // A newly queued note is the last in the queue, which gives its index. It is exactly a
    // NoteEvent, so it may be marked plain.
    if (stampandqueue(e, channel)) addsounding(e, queue_.count() - 1, true);
}

// Inline: only this file calls it, on every note-off.
inline bool EventList::stillsounding(const Sounding& entry) const {
    // Turns the position back into an index: position 12 with front 10 is index 2. The queue must
    // still hold this very pointer there before the note is read, because the note may have been
    // deleted meanwhile.
    const uint64_t index = entry.position - frontposition_;
    if (entry.position < frontposition_ || index >= uint64_t(queue_.count()) || queue_.at(int(index)) != entry.note)
        return false;
    // What iscomplete() of a NoteEvent itself answers, without the virtual calls.
    const NoteEvent* n = entry.note;
    return entry.plain ? !(n->started_ && n->stopped_) : !n->iscomplete();
}

// Finds the note that a stop on this channel and key belongs to, or null. With take the note also
// leaves the table; without it, it stays a candidate.
NoteEvent* EventList::takesounding(uint8_t channel, uint8_t key, int32_t track, bool take) {
    if (!soundingcurrent()) findsounding();
    // The sounding notes of this channel and key, in queue order.
    Slot& slot = slots_[slotof(channel, key)];
    // Most often a single note of this key sounds: it is the one.
    if (slot.first != 0 && slot.first == slot.last && stillsounding(sounding_[slot.first])) {
        const uint32_t entry = slot.first;
        NoteEvent* note = sounding_[entry].note;
        // The only entry of a list has no predecessor, hence the 0.
        if (take) unlinksounding(slot, entry, 0);
        return note;
    }
    return choosesounding(slot, track, take);
}

// The earliest start wins, and at equal times the later one in the queue: of notes begun at 0 and
// 96 the first is chosen, of two begun at 96 the second. Once a note of the stop's own track has
// been seen, notes of other tracks can no longer replace the choice.
NoteEvent* EventList::choosesounding(Slot& slot, int32_t track, bool take) {
    uint32_t chosen = 0;
    uint32_t beforechosen = 0;
    uint32_t chosentime = 0;
    bool ownseen = false;
    for (uint32_t entry = slot.first, before = 0; entry != 0;) {
        // Read before unlinking, which overwrites the link with the free chain.
        const uint32_t next = sounding_[entry].next;
        if (!stillsounding(sounding_[entry])) {
            // Stopped or taken out by a hook: it can never be a candidate again.
            unlinksounding(slot, entry, before);
            entry = next;
            continue;
        }
        const NoteEvent* n = sounding_[entry].note;
        bool better;
        if (n->track_ == track) {
            ownseen = true;
            better = chosen == 0 || chosentime >= n->time_;
        } else {
            better = chosen == 0 || (!ownseen && chosentime >= n->time_);
        }
        if (better) {
            chosen = entry;
            beforechosen = before;
            chosentime = n->time_;
        }
        before = entry;
        entry = next;
    }
    if (chosen == 0) return nullptr;
    NoteEvent* note = sounding_[chosen].note;
    if (take) unlinksounding(slot, chosen, beforechosen);
    return note;
}

// Only looks: the note stays in the table. The result is its queue index, or -1 when none sounds.
int EventList::earliestsoundingnote(const NoteEvent& stop) {
    const NoteEvent* note = takesounding(stop.channel_, stop.key_, stop.track_, false);
    return note == nullptr ? -1 : queue_.indexof(note);
}

void EventList::noteoff(int channel, int note, int velocity) {
    if (!wanted(NoteEvent::letter)) return;
    const auto ch = static_cast<uint8_t>(channel + 1);
    const auto key = static_cast<uint8_t>(note);
    // The note is taken out of the table before flush() below, which may hand it out and delete
    // it; after that call the pointer must not be used.
    NoteEvent* started = takesounding(ch, key, track, true);
    if (started == nullptr) {
        // Only the hook sees the note-off as a note; it lives until the hook returns.
        NoteEvent stop;
        stop.track_ = track;
        stop.channel_ = ch;
        stop.key_ = key;
        stop.velocity_ = static_cast<uint8_t>(velocity);
        stop.stoptime_ = time;
        stop.stopmillisec_ = static_cast<int32_t>(mstime);
        stop.stopped_ = true;
        unmatchedstop(&stop);
        return;
    }
    started->stoptime_ = time;
    started->stopmillisec_ = static_cast<int32_t>(mstime);
    started->stopped_ = true;
    flush();
}

void EventList::pitchbend(int channel, int value) {
    if (!wanted(PitchEvent::letter)) return;
    auto* e = new (std::nothrow) PitchEvent;
    // Moves the 14-bit value 0 to 16383 to -8192 to 8191, so that 0 means no bend.
    if (e != nullptr) e->pitch_ = value - pitchcentre;
    stampandqueue(e, channel);
}

void EventList::polyaftertouch(int channel, int note, int value) {
    if (!wanted(PolyaftertouchEvent::letter)) return;
    auto* e = new (std::nothrow) PolyaftertouchEvent;
    if (e != nullptr) {
        e->key_ = static_cast<uint8_t>(note);
        e->pressure_ = static_cast<uint8_t>(value);
    }
    stampandqueue(e, channel);
}

void EventList::channelpressure(int channel, int value) {
    if (!wanted(AftertouchEvent::letter)) return;
    auto* e = new (std::nothrow) AftertouchEvent;
    if (e != nullptr) e->pressure_ = static_cast<uint8_t>(value);
    stampandqueue(e, channel);
}

// The warning must come before the loop, since it counts the notes that the loop then stops. The
// second flush() hands out what those notes were holding back.
void EventList::endoffile() {
    flush();
    if (queue_.count() > 0) unstopped();
    for (int i = 0; i < queue_.count(); ++i) {
        auto* n = dynamic_cast<NoteEvent*>(queue_.at(i));
        if (n == nullptr || n->hasstop()) continue;
        n->stoptime_ = time;
        n->stopmillisec_ = static_cast<int32_t>(mstime);
        n->stopped_ = true;
    }
    // Every queued note has its stop now.
    clearsounding();
    // The empty table now agrees with the queue, so it is marked current.
    synced_ = queue_.changes();
    flush();
    endoutput();
}
