/*
 * Merges recomputed note-offs into the copied event stream. open() has a NoteCollector read the
 * whole file and sorts its notes by new stop; starttrack() then selects one track's list,
 * deltatime() splits each step wherever a stop falls due, and endtrack() writes the rest. next_
 * only moves forward within a track, which relies on that sorting.
 */
#include "tools/NoteLengthChanger.h"

#include <algorithm>
#include <cstdio>
#include <string>

NoteLengthChanger::NoteLengthChanger(const Settings& settings) : settings_(settings) {}

NoteLengthChanger::~NoteLengthChanger() = default;

bool NoteLengthChanger::enabled(int channel) const {
    return channel >= 0 && channel < midichannels && settings_.channelenabled[static_cast<std::size_t>(channel)];
}

bool NoteLengthChanger::open(const char* path, std::FILE* stream, int mode) {
    notes_.reset();
    track_ = nullptr;
    next_ = 0;
    if (!VariantOperation::open(path, stream, mode)) return false;

    notes_ = std::make_unique<NoteCollector>(path);
    notes_->minlength_ = settings_.minlength;
    notes_->maxlength_ = settings_.maxlength;
    notes_->channelenabled_ = settings_.channelenabled;
    const bool read = notes_->read();
    (read ? warnings_ : errors_).append(notes_->messages());
    if (!read) {
        char where[64];
        std::snprintf(where, sizeof where, ": midi read error at %04lX",
                      static_cast<unsigned long>(notes_->eventstart));
        errors_.add(std::string(path != nullptr ? path : "") + where);
        notes_.reset();
        VariantOperation::close();
        return false;
    }
    if (settings_.percent > 0) notes_->scalepercent(settings_.percent);
    // The range is tested against the length already scaled: with a maximum of 120, a note of 100
    // scaled to 150 gets no increment.
    if (settings_.increment != 0) notes_->addincrement(settings_.increment);
    notes_->sortbystop();
    return true;
}

bool NoteLengthChanger::close() {
    notes_.reset();
    // Points into the collector just released, so it must not survive it.
    track_ = nullptr;
    return VariantOperation::close();
}

void NoteLengthChanger::starttrack(int track, int32_t length, int channel) {
    track_ = notes_ ? &notes_->notes(track) : nullptr;
    next_ = 0;
    VariantOperation::starttrack(track, length, channel);
}

void NoteLengthChanger::writenextstop(uint64_t& reached) {
    const NoteEvent& note = *(*track_)[next_++];
    // Never before the time already written, or the unsigned subtraction would wrap round.
    const uint64_t stop = std::max<uint64_t>(note.stoptime_, reached);
    MidiCopier::deltatime(static_cast<uint32_t>(stop - reached));
    reached = stop;
    MidiCopier::noteoff(note.channel_ - 1, note.key_, note.velocity_);
}

void NoteLengthChanger::deltatime(uint32_t units) {
    if (units == 0 || track_ == nullptr) {
        MidiCopier::deltatime(units);
        return;
    }
    // `time` is where the track stands before this step; the note-offs due up to its end come first.
    const uint64_t end = uint64_t(time) + units;
    // From time 100 with a step of 50, stops at 120 and 150 give steps of 20 and 30, each followed
    // by its note-off, then a remainder of 0. A stop at 150 thus precedes the event there.
    uint64_t reached = time;
    while (next_ < track_->size() && (*track_)[next_]->stoptime_ <= end) writenextstop(reached);
    MidiCopier::deltatime(static_cast<uint32_t>(end - reached));
}

void NoteLengthChanger::endtrack(int track) {
    // Every note still sounding stops now or later: the track grows to its last new stop.
    uint64_t reached = time;
    while (track_ != nullptr && next_ < track_->size()) writenextstop(reached);
    VariantOperation::endtrack(track);
}

void NoteLengthChanger::noteoff(int channel, int note, int velocity) {
    // For enabled channels the file's own note-off is dropped, as writenextstop() supplies the
    // replacement.
    if (!enabled(channel)) MidiCopier::noteoff(channel, note, velocity);
}
