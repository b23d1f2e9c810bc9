#pragma once
// Turns a MIDI file into typed events handed out one by one in time order, every note as one event
// carrying its start and its stop. Subclasses override output() (and the other hooks) to consume them.
//
// Each callback of the time-ordered reader builds the event of its kind, stamps it with the reader's
// track, channel (counted from 1) and time, and queues it. Whenever the event at the front of the queue
// is complete (a note: its note-off was seen), it goes to output() and leaves the queue; so events come
// out sorted by start time, ties in track order and, within a track, in file order. A note that never
// stops holds back everything behind it until the end of the file.
//
// A note-off looks for its note only among the sounding notes of its key and channel, which the list
// keeps beside the queue in queue order; so neither the events waiting behind a long note nor a note
// that never stops make the search costly. When anyone but the list adds or removes queued events,
// those lists are built again from the queue.
//
// The reader decodes straight from its window (DirectDecoding): subclasses cannot override peek() or
// readevent().
//
// Ownership: with ownsevents_ (the default) the list deletes an event after output() returns; without
// it, output() takes the event over and the list only drops its pointer.

#include "events/MidiEvent.h"
#include "events/ObjectArray.h"
#include "midi/DirectDecoding.h"
#include "midi/MidiMergedReader.h"

#include <cstdint>
#include <memory>
#include <vector>

class NoteEvent;

class EventList : public DirectDecoding<MidiMergedReader> {
public:
    // filter: type letters of the kinds to build (borrowed, NUL-terminated), or null for every kind.
    EventList(const char* filename, const char* filter);
    ~EventList() override;

    // Called once, just before the first event is handed out.
    virtual void beginoutput();
    // Each complete event, in queue order.
    virtual void output(MidiEvent* event);
    // A note-off that found no sounding note; the temporary note is deleted after the hook returns.
    // Default: prints "Warning: stopped note that was not started" to the standard error stream.
    virtual void unmatchedstop(NoteEvent* note);
    // The file ended with events still queued (notes not stopped). Default: prints the count of
    // incomplete events to the standard error stream.
    virtual void unstopped();
    // After the final hand-out at the end of the file.
    virtual void endoutput();
    // An event, its text or the queue could not be allocated. Default: sets `failed`, which stops reading.
    virtual void outofmemory();
    // More than maxqueued_ events wait in the queue behind a note that has not stopped (a note that
    // never stops holds back everything behind it). Default: sets `failed`, which stops reading.
    virtual void queuefull();

    // Hands out complete events from the front of the queue.
    void flush();
    // Events handed to output() so far.
    int32_t handedout() const { return handedout_; }

    const char* filter_ = nullptr;
    bool ownsevents_ = true;
    // Most events that may wait in the queue; 0: no bound. Readers of untrusted files set one, so that
    // a file cannot make the list hold more than its consumer could ever use.
    int32_t maxqueued_ = 0;
    ObjectArray<MidiEvent> queue_;  // read and not yet handed out, in arrival order

    void header(int format, int ntracks, int unitsperbeat) override;
    void text(int type, int32_t length, const char* name, const uint8_t* data) override;
    void timesignature(int numerator, int denominator, int clocks, int notated32nds) override;
    void tempo(uint32_t msperbeat) override;
    void keysignature(int sharpsflats, int minor) override;
    void program(int channel, int program) override;
    void control(int channel, int controller, int value) override;
    void noteon(int channel, int note, int velocity) override;
    void noteoff(int channel, int note, int velocity) override;
    void pitchbend(int channel, int value) override;
    void polyaftertouch(int channel, int note, int value) override;
    void channelpressure(int channel, int value) override;
    void endoffile() override;

protected:
    // True when the filter lets kinds of this letter be built (inline: every event asks).
    bool wanted(int letter) const { return filter_ == nullptr || filtered(letter); }
    // Stamps the event with the reader's track and times (and channel + 1 when channel >= 0) and queues
    // it; outofmemory() when that fails, and the event is deleted (then false).
    bool enqueue(MidiEvent* event, int channel);
    // Queue index of the note a note-off stops: the earliest sounding note of its key on its channel;
    // among notes of equal start one of the note-off's own track, else the last in queue order.
    // -1 when none sounds.
    int earliestsoundingnote(const NoteEvent& stop);

private:
    // wanted() for a list with a filter.
    bool filtered(int letter) const;
    // A queued note that waits for its note-off: the note, its place in the queue as a count of the
    // events queued before it, and the link to the next one of its channel and key (or to the next
    // free entry). Entry 0 is never used, so 0 links to nothing.
    struct Sounding {
        NoteEvent* note;
        uint64_t position;
        uint32_t next;
        uint16_t slot;  // channel and key, kept also while the entry is free
        bool plain;     // the note is a NoteEvent itself, not of a subclass
    };
    // First and last sounding note of one channel and key, 0 when none.
    struct Slot {
        uint32_t first;
        uint32_t last;
    };

    static uint16_t slotof(uint8_t channel, uint8_t key);
    // A zeroed slot table a list of this thread gave back, or null: each variant file of a style gets
    // a list of its own, and zeroing and faulting in a fresh 32 KB table for each cost more than
    // reading a small file.
    static std::unique_ptr<Slot[]>& sparetable();
    // Adds to / takes from the queue; the sounding notes stay valid when they were before, and only
    // a removal from the front keeps them so.
    int queueadd(MidiEvent* event) {
        const bool current = soundingcurrent();
        const int added = queue_.add(event);
        if (current) synced_ = queue_.changes();
        return added;
    }
    void queueremoveat(int index) {
        const bool current = soundingcurrent() && index == 0;
        if (queue_.removeat(index) != nullptr && current) {
            synced_ = queue_.changes();
            ++frontposition_;
        }
    }
    // What enqueue() does, inline for the callbacks.
    bool stampandqueue(MidiEvent* event, int channel) {
        if (event == nullptr) {
            outofmemory();
            return false;
        }
        event->track_ = track;
        event->time_ = time;
        event->millisec_ = static_cast<int32_t>(mstime);
        event->channel_ = channel >= 0 ? static_cast<uint8_t>(channel + 1) : 0;
        if (queueadd(event) == 0) {
            delete event;
            outofmemory();
            return false;
        }
        if (maxqueued_ > 0 && queue_.count() > maxqueued_) [[unlikely]] {
            // Complete events at the front are handed out early; what stays waits behind a note.
            flush();
            if (queue_.count() > maxqueued_) {
                queuefull();
                return false;
            }
        }
        return true;
    }
    // The sounding notes describe the queue as it is (nobody else has added or removed events since).
    bool soundingcurrent() const { return queue_.changes() == synced_; }
    // Appends the note at this queue index to the sounding notes of its channel and key; plain when
    // it is known to be a NoteEvent itself.
    void addsounding(NoteEvent* note, int index, bool plain);
    // The note is still in the queue where it was put and still waits for its note-off; false also
    // when a hook stopped it or handed it out.
    bool stillsounding(const Sounding& entry) const;
    // Stores an entry at the end of sounding_ and returns its number (out of line: it may grow).
    [[gnu::noinline]] uint32_t newsounding(const Sounding& added);
    // Takes the entry (behind `before`, 0 when first) out of its slot's list and frees it.
    void unlinksounding(Slot& slot, uint32_t entry, uint32_t before);
    // Builds the sounding notes again from the incomplete notes of the queue.
    void findsounding();
    // Forgets every sounding note.
    void clearsounding();
    // The sounding note a note-off of this channel, key and track stops (and with take, no longer
    // listed as sounding); null when none sounds.
    NoteEvent* takesounding(uint8_t channel, uint8_t key, int32_t track, bool take);
    // The same among several sounding notes of one slot, by the full rule (out of line, as it is rare).
    [[gnu::noinline]] NoteEvent* choosesounding(Slot& slot, int32_t track, bool take);

    int32_t handedout_ = 0;
    std::vector<Sounding> sounding_;
    uint32_t freesounding_ = 0;  // first free entry of sounding_
    // Per channel and key, in queue order; zeroed in one piece when new (a vector clears it entry by
    // entry), and taken from sparetable() when a list of this thread left one.
    std::unique_ptr<Slot[]> slots_;
    unsigned synced_ = 0;         // queue_.changes() when the sounding notes last matched the queue
    uint64_t frontposition_ = 0;  // position of the front event of the queue
};
