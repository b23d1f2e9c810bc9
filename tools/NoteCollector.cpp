/*
 * Collects notes by track while the file is read, then changes their stop times in place. output()
 * takes over each event from the list and either deletes it or stores it. The scaling and
 * increment calls come after the reading, and sortbystop() after them, since they alter the very
 * times it sorts by.
 */
#include "tools/NoteCollector.h"

#include <algorithm>
#include <new>
#include <string>

namespace {

constexpr int nopercentchange = 100;

// Lives as long as the program, so notes() can return a reference even for a track without notes.
const NoteCollector::Notes nonotes;

}  // namespace

NoteCollector::NoteCollector(const char* path) : EventList(path, nullptr) {
    // output() deletes or keeps each event itself, so the list must not delete it too.
    ownsevents_ = false;
    channelenabled_.fill(true);
}

const NoteCollector::Notes& NoteCollector::notes(int track) const {
    return track >= 0 && static_cast<std::size_t>(track) < tracks_.size() ? tracks_[static_cast<std::size_t>(track)]
                                                                          : nonotes;
}

void NoteCollector::output(MidiEvent* event) {
    // The list hands every event over; only the complete notes of enabled channels are kept.
    if (event->typeletter() != NoteEvent::letter) {
        delete event;
        return;
    }
    std::unique_ptr<NoteEvent> note(static_cast<NoteEvent*>(event));
    // The event counts channels from 1, the arrays here from 0.
    const int channel = note->channel_ - 1;
    if (!note->hasstart() || !note->hasstop() || channel < 0 || channel >= channels ||
        !channelenabled_[static_cast<std::size_t>(channel)] || note->track_ < 0)
        return;
    const auto track = static_cast<std::size_t>(note->track_);
    // Indexed by the track number itself: a first note in track 3 makes four slots, the others
    // empty.
    if (track >= tracks_.size()) tracks_.resize(track + 1);
    tracks_[track].push_back(std::move(note));
}

void NoteCollector::unmatchedstop(NoteEvent*) {
    messages_.add("stopped note that was not started");
}

void NoteCollector::unstopped() {
    int incomplete = 0;
    // The queue may hold null places and finished events; neither counts as a missing stop.
    for (int i = 0; i < queue_.count(); ++i)
        if (const MidiEvent* e = queue_.at(i); e != nullptr && !e->iscomplete()) ++incomplete;
    messages_.add(std::to_string(incomplete) + " notes were not stopped");
}

void NoteCollector::outofmemory() {
    messages_.add("out of memory");
    failed = true;
}

void NoteCollector::error(const char* message) {
    messages_.add(message);
}

void NoteCollector::warning(const char* message) {
    messages_.add(message);
}

bool NoteCollector::inrange(const NoteEvent& note) const {
    const int64_t length = int64_t(note.stoptime_) - int64_t(note.time_);
    return length >= minlength_ && length <= maxlength_;
}

void NoteCollector::setlength(NoteEvent& note, int64_t length) {
    // Lengths in 64 bits: a long note times a percentage must not overflow; the stop saturates.
    const int64_t stop = int64_t(note.time_) + std::max<int64_t>(length, 1);
    note.stoptime_ = static_cast<uint32_t>(std::min<int64_t>(stop, std::numeric_limits<uint32_t>::max()));
}

void NoteCollector::scalepercent(int p) {
    if (p == nopercentchange || p < 1) return;
    // The division rounds down: length 50 at 33 percent gives 16. Length 2 gives 0, which
    // setlength() raises to 1.
    for (Notes& track : tracks_)
        for (auto& note : track)
            if (inrange(*note)) setlength(*note, (int64_t(note->stoptime_) - int64_t(note->time_)) * p / 100);
}

void NoteCollector::addincrement(int n) {
    if (n == 0) return;
    for (Notes& track : tracks_)
        for (auto& note : track)
            if (inrange(*note)) setlength(*note, int64_t(note->stoptime_) - int64_t(note->time_) + n);
}

void NoteCollector::sortbystop() {
    // A stable sort is needed to keep notes with equal stops in their earlier order.
    for (Notes& track : tracks_)
        std::stable_sort(track.begin(), track.end(),
                         [](const auto& a, const auto& b) { return a->stoptime_ < b->stoptime_; });
}
