#include "events/EventList.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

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
constexpr int32_t kPitchCentre = 8192;
// Slots of the sounding-note counts: 16 channels by 256 key values.
constexpr size_t kChannels = 16;
constexpr size_t kKeys = 256;

// Every kind the list builds comes from the events' free list.
static_assert(sizeof(AftertouchEvent) <= MidiEvent::kPooledSize && sizeof(BarEvent) <= MidiEvent::kPooledSize &&
              sizeof(ControlEvent) <= MidiEvent::kPooledSize && sizeof(HeaderEvent) <= MidiEvent::kPooledSize &&
              sizeof(KeyEvent) <= MidiEvent::kPooledSize && sizeof(NoteEvent) <= MidiEvent::kPooledSize &&
              sizeof(PitchEvent) <= MidiEvent::kPooledSize &&
              sizeof(PolyaftertouchEvent) <= MidiEvent::kPooledSize &&
              sizeof(ProgramEvent) <= MidiEvent::kPooledSize && sizeof(TempoEvent) <= MidiEvent::kPooledSize &&
              sizeof(TextEvent) <= MidiEvent::kPooledSize);

}  // namespace

EventList::EventList(const char* filename, const char* filter)
    : MidiMergedReader(filename, nullptr, readmode), filter_(filter), slots_(kChannels * kKeys)
{
}

uint32_t EventList::slotof(uint8_t channel, uint8_t key)
{
    return static_cast<uint32_t>((size_t(channel - 1) % kChannels) * kKeys + key);
}

int EventList::queueadd(MidiEvent* event)
{
    const bool current = soundingcurrent();
    const int added = queue_.add(event);
    if (current)
        synced_ = queue_.changes();
    return added;
}

void EventList::queueremoveat(int index)
{
    const bool current = soundingcurrent();
    queue_.removeat(index);
    if (current)
        synced_ = queue_.changes();
}

void EventList::addsounding(NoteEvent* note)
{
    int32_t entry = freesounding_;
    if (entry >= 0) {
        freesounding_ = sounding_[size_t(entry)].next;
        sounding_[size_t(entry)] = {note, -1};
    } else {
        entry = static_cast<int32_t>(sounding_.size());
        sounding_.push_back({note, -1});
    }
    Slot& slot = slots_[slotof(note->channel_, note->key_)];
    if (slot.last >= 0)
        sounding_[size_t(slot.last)].next = entry;
    else
        slot.first = entry;
    slot.last = entry;
}

void EventList::clearsounding()
{
    sounding_.clear();
    freesounding_ = -1;
    std::fill(slots_.begin(), slots_.end(), Slot{});
}

void EventList::findsounding()
{
    clearsounding();
    for (int i = 0; i < queue_.count(); ++i) {
        MidiEvent* e = queue_.at(i);
        if (e == nullptr || e->iscomplete())
            continue;
        if (auto* n = dynamic_cast<NoteEvent*>(e))
            addsounding(n);
    }
    synced_ = queue_.changes();
}

EventList::~EventList()
{
    queue_.clear();
}

void EventList::beginoutput() {}

void EventList::output(MidiEvent*) {}

void EventList::unmatchedstop(NoteEvent*)
{
    std::fprintf(stderr, "Warning: stopped note that was not started\n");
}

void EventList::unstopped()
{
    int incomplete = 0;
    for (int i = 0; i < queue_.count(); ++i)
        if (const MidiEvent* e = queue_.at(i); e != nullptr && !e->iscomplete())
            ++incomplete;
    std::fprintf(stderr, "Warning: %d notes were not stopped:\n", incomplete);
}

void EventList::endoutput() {}

void EventList::outofmemory()
{
    failed = true;
}

bool EventList::wanted(int letter) const
{
    return filter_ == nullptr || (letter != 0 && std::strchr(filter_, letter) != nullptr);
}

bool EventList::enqueue(MidiEvent* event, int channel)
{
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
    return true;
}

void EventList::flush()
{
    while (queue_.count() > 0) {
        MidiEvent* event = queue_.at(0);
        if (event == nullptr || !event->iscomplete())
            return;
        if (handedout_ == 0)
            beginoutput();
        output(event);
        ++handedout_;
        // The hook may have rearranged the queue; take out this very event.
        const int index = queue_.at(0) == event ? 0 : queue_.indexof(event);
        if (index >= 0) {
            queueremoveat(index);
            if (ownsevents_)
                delete event;
        }
        if (failed)
            return;
    }
}

void EventList::header(int fmt, int tracks, int division)
{
    if (!wanted(HeaderEvent::letter))
        return;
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

void EventList::text(int type, int32_t length, const char*, const uint8_t* data)
{
    if (!wanted(TextEvent::letter))
        return;
    std::unique_ptr<TextEvent> e(new (std::nothrow) TextEvent);
    if (!e || !e->settext(data, length)) {
        outofmemory();
        return;
    }
    e->texttype_ = type;
    enqueue(e.release(), -1);
}

void EventList::timesignature(int numerator, int denominator, int, int)
{
    if (!wanted(BarEvent::letter))
        return;
    auto* e = new (std::nothrow) BarEvent;
    if (e != nullptr) {
        e->numerator_ = numerator;
        e->denominator_ = denominator;
    }
    enqueue(e, -1);
}

void EventList::tempo(uint32_t value)
{
    if (!wanted(TempoEvent::letter))
        return;
    auto* e = new (std::nothrow) TempoEvent;
    if (e != nullptr)
        e->microsecperbeat_ = static_cast<int32_t>(value);
    enqueue(e, -1);
}

void EventList::keysignature(int sharpsflats, int minor)
{
    if (!wanted(KeyEvent::letter))
        return;
    auto* e = new (std::nothrow) KeyEvent;
    if (e != nullptr) {
        e->sharpsflats_ = sharpsflats;
        e->minor_ = minor;
    }
    enqueue(e, -1);
}

void EventList::program(int channel, int value)
{
    if (!wanted(ProgramEvent::letter))
        return;
    auto* e = new (std::nothrow) ProgramEvent;
    if (e != nullptr)
        e->program_ = static_cast<uint8_t>(value);
    enqueue(e, channel);
}

void EventList::control(int channel, int controller, int value)
{
    if (!wanted(ControlEvent::letter))
        return;
    auto* e = new (std::nothrow) ControlEvent;
    if (e != nullptr) {
        e->controller_ = static_cast<uint8_t>(controller);
        e->value_ = static_cast<uint8_t>(value);
    }
    enqueue(e, channel);
}

void EventList::noteon(int channel, int note, int velocity)
{
    if (!wanted(NoteEvent::letter))
        return;
    auto* e = new (std::nothrow) NoteEvent;
    if (e != nullptr) {
        e->key_ = static_cast<uint8_t>(note);
        e->velocity_ = static_cast<uint8_t>(velocity);
        e->started_ = true;
    }
    if (enqueue(e, channel))
        addsounding(e);
}

NoteEvent* EventList::takesounding(uint8_t channel, uint8_t key, int32_t track, bool take)
{
    if (!soundingcurrent())
        findsounding();
    // The sounding notes of this channel and key, in queue order.
    Slot& slot = slots_[slotof(channel, key)];
    int32_t chosen = -1;
    int32_t beforechosen = -1;
    uint32_t chosentime = 0;
    bool ownseen = false;
    for (int32_t entry = slot.first, before = -1; entry >= 0; before = entry, entry = sounding_[size_t(entry)].next) {
        const NoteEvent* n = sounding_[size_t(entry)].note;
        bool better;
        if (n->track_ == track) {
            ownseen = true;
            better = chosen < 0 || chosentime >= n->time_;
        } else {
            better = chosen < 0 || (!ownseen && chosentime >= n->time_);
        }
        if (better) {
            chosen = entry;
            beforechosen = before;
            chosentime = n->time_;
        }
    }
    if (chosen < 0)
        return nullptr;
    Sounding& found = sounding_[size_t(chosen)];
    NoteEvent* note = found.note;
    if (take) {
        if (beforechosen >= 0)
            sounding_[size_t(beforechosen)].next = found.next;
        else
            slot.first = found.next;
        if (slot.last == chosen)
            slot.last = beforechosen;
        found = {nullptr, freesounding_};
        freesounding_ = chosen;
    }
    return note;
}

int EventList::earliestsoundingnote(const NoteEvent& stop)
{
    const NoteEvent* note = takesounding(stop.channel_, stop.key_, stop.track_, false);
    return note == nullptr ? -1 : queue_.indexof(note);
}

void EventList::noteoff(int channel, int note, int velocity)
{
    if (!wanted(NoteEvent::letter))
        return;
    const auto ch = static_cast<uint8_t>(channel + 1);
    const auto key = static_cast<uint8_t>(note);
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

void EventList::pitchbend(int channel, int value)
{
    if (!wanted(PitchEvent::letter))
        return;
    auto* e = new (std::nothrow) PitchEvent;
    if (e != nullptr)
        e->pitch_ = value - kPitchCentre;
    enqueue(e, channel);
}

void EventList::polyaftertouch(int channel, int note, int value)
{
    if (!wanted(PolyaftertouchEvent::letter))
        return;
    auto* e = new (std::nothrow) PolyaftertouchEvent;
    if (e != nullptr) {
        e->key_ = static_cast<uint8_t>(note);
        e->pressure_ = static_cast<uint8_t>(value);
    }
    enqueue(e, channel);
}

void EventList::channelpressure(int channel, int value)
{
    if (!wanted(AftertouchEvent::letter))
        return;
    auto* e = new (std::nothrow) AftertouchEvent;
    if (e != nullptr)
        e->pressure_ = static_cast<uint8_t>(value);
    enqueue(e, channel);
}

void EventList::endoffile()
{
    flush();
    if (queue_.count() > 0)
        unstopped();
    for (int i = 0; i < queue_.count(); ++i) {
        auto* n = dynamic_cast<NoteEvent*>(queue_.at(i));
        if (n == nullptr || n->hasstop())
            continue;
        n->stoptime_ = time;
        n->stopmillisec_ = static_cast<int32_t>(mstime);
        n->stopped_ = true;
    }
    // Every queued note has its stop now.
    clearsounding();
    synced_ = queue_.changes();
    flush();
    endoutput();
}
