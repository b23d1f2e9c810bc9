#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "events/EventPool.h"

// One typed event of a MIDI file as the event collection hands it out. The kinds derive from this
// class; callers test typeletter() (or name()) to tell them apart. The fields are filled by the list.
class MidiEvent {
public:
    MidiEvent() = default;
    MidiEvent(const MidiEvent&) = delete;
    MidiEvent& operator=(const MidiEvent&) = delete;
    // Inline, so that deleting an event of any kind costs no call but the one that frees it.
    virtual ~MidiEvent() = default;

    // The kind's letter (0 for the base).
    virtual int typeletter() const;
    // The kind's name, or null for the base.
    virtual const char* name() const;
    // False only while a note waits for its note-off.
    virtual bool iscomplete() const;
    virtual bool hasstart() const;
    virtual bool hasstop() const;

    // Events come from the event pool (events/EventPool.h); `delete` through any kind stays valid.
    static void* operator new(std::size_t size) { return EventPool::take(size); }
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return EventPool::takenothrow(size); }
    static void operator delete(void* block, std::size_t size) noexcept { EventPool::give(block, size); }

    int32_t track_ = 0;     // track chunk counted from 1; 0 for the header event
    uint8_t channel_ = 0;   // 1 to 16 for channel events, 0 otherwise
    uint32_t time_ = 0;     // start in units since the beginning of the file
    int32_t millisec_ = 0;  // start in milliseconds since the beginning of the file
};
