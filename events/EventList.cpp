#include "events/EventList.h"

#include <cstdio>
#include <algorithm>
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
constexpr int32_t kPitchCentre = 8192;
// Slots of the sounding-note counts: 16 channels by 256 key values.
constexpr size_t kChannels = 16;
constexpr size_t kKeys = 256;

}  // namespace

EventList::EventList(const char* filename, const char* filter)
    : MidiMergedReader(filename, nullptr, readmode), filter_(filter), sounding_(kChannels * kKeys, 0)
{
}

uint32_t& EventList::sounding(uint8_t channel, uint8_t key)
{
    return sounding_[(size_t(channel - 1) % kChannels) * kKeys + key];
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
    if (queue_.add(event) == 0) {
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
        const int index = queue_.indexof(event);
        if (index >= 0) {
            queue_.removeat(index);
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
    if (queue_.add(e) == 0) {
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
        ++sounding(e->channel_, e->key_);
}

int EventList::earliestsoundingnote(const NoteEvent& stop)
{
    // Gather the candidates from the back, where the note to stop usually is, until all sounding
    // notes of this key and channel are found; then choose among them in queue order.
    const uint32_t wanted = sounding(stop.channel_, stop.key_);
    candidates_.clear();
    for (int i = queue_.count() - 1; i >= 0 && candidates_.size() < wanted; --i) {
        // Only a waiting note can be a candidate; the (costly) cast is left for the incomplete events,
        // and for plain notes an exact type test does it.
        const MidiEvent* e = queue_.at(i);
        if (e == nullptr || e->iscomplete())
            continue;
        const auto* n = typeid(*e) == typeid(NoteEvent) ? static_cast<const NoteEvent*>(e)
                                                        : dynamic_cast<const NoteEvent*>(e);
        if (n != nullptr && n->key_ == stop.key_ && n->channel_ == stop.channel_)
            candidates_.push_back(i);
    }
    int chosen = -1;
    uint32_t chosentime = 0;
    bool ownseen = false;
    for (auto it = candidates_.rbegin(); it != candidates_.rend(); ++it) {
        const auto* n = static_cast<const NoteEvent*>(queue_.at(*it));
        bool take;
        if (n->track_ == stop.track_) {
            ownseen = true;
            take = chosen < 0 || chosentime >= n->time_;
        } else {
            take = chosen < 0 || (!ownseen && chosentime >= n->time_);
        }
        if (take) {
            chosen = *it;
            chosentime = n->time_;
        }
    }
    return chosen;
}

void EventList::noteoff(int channel, int note, int velocity)
{
    if (!wanted(NoteEvent::letter))
        return;
    std::unique_ptr<NoteEvent> stop(new (std::nothrow) NoteEvent);
    if (!stop) {
        outofmemory();
        return;
    }
    stop->track_ = track;
    stop->channel_ = static_cast<uint8_t>(channel + 1);
    stop->key_ = static_cast<uint8_t>(note);
    stop->velocity_ = static_cast<uint8_t>(velocity);
    stop->stoptime_ = time;
    stop->stopmillisec_ = static_cast<int32_t>(mstime);
    stop->stopped_ = true;

    const int index = earliestsoundingnote(*stop);
    if (index < 0) {
        unmatchedstop(stop.get());
        return;
    }
    auto* started = static_cast<NoteEvent*>(queue_.at(index));
    started->stoptime_ = stop->stoptime_;
    started->stopmillisec_ = stop->stopmillisec_;
    started->stopped_ = true;
    if (uint32_t& count = sounding(started->channel_, started->key_); count > 0)
        --count;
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
    std::fill(sounding_.begin(), sounding_.end(), 0);
    flush();
    endoutput();
}
