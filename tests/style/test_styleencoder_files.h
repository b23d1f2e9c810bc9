/*
 * Collects MIDI events as deferred calls on a MidiWriter and turns them into a file only when
 * write() runs. Each event method packs its arguments into a function, stores it with its absolute
 * time in the newest track and returns the object, so calls chain. track() moves that target on,
 * and earlier tracks can't be reached again. write() replays the tracks in the order they were
 * started, turning absolute times into the steps between events that the writer is given.
 */
#pragma once
// Writes small variant MIDI files for the encoder, writer and round-trip tests, the way a sequencer
// might leave them: any format, any division, events in any track at absolute times.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "midi/MidiWriter.h"

class VariantMidi {
public:
    // The first track is opened here, because add() takes tracks_.back(), which needs at least one
    // track.
    explicit VariantMidi(int division = 192, int format = 1) : division_(division), format_(format) { track(); }

    // Starts a new track chunk; later events go there.
    VariantMidi& track() {
        tracks_.emplace_back();
        return *this;
    }
    // Channels count from 1 here, as users see them.
    VariantMidi& noteon(uint32_t t, int ch, int key, int velocity = 100) {
        return add(t, [=](MidiWriter& w) { w.noteon(ch - 1, key, velocity); });
    }
    VariantMidi& noteoff(uint32_t t, int ch, int key, int velocity = 64) {
        return add(t, [=](MidiWriter& w) { w.noteoff(ch - 1, key, velocity); });
    }
    VariantMidi& note(uint32_t t, uint32_t length, int ch, int key, int velocity = 100) {
        noteon(t, ch, key, velocity);
        // The release goes out with noteoff's default velocity of 64, whatever velocity the note
        // was struck with.
        return noteoff(t + length, ch, key);
    }
    VariantMidi& control(uint32_t t, int ch, int controller, int value) {
        return add(t, [=](MidiWriter& w) { w.control(ch - 1, controller, value); });
    }
    VariantMidi& program(uint32_t t, int ch, int program) {
        return add(t, [=](MidiWriter& w) { w.program(ch - 1, program); });
    }
    VariantMidi& bend(uint32_t t, int ch, int value) {
        return add(t, [=](MidiWriter& w) { w.pitchbend(ch - 1, value); });
    }
    VariantMidi& pressure(uint32_t t, int ch, int value) {
        return add(t, [=](MidiWriter& w) { w.channelpressure(ch - 1, value); });
    }
    VariantMidi& polypressure(uint32_t t, int ch, int key, int value) {
        return add(t, [=](MidiWriter& w) { w.polyaftertouch(ch - 1, key, value); });
    }
    VariantMidi& text(uint32_t t, int type, const std::string& s) {
        // The capture copies the string, so a temporary passed by the caller is still there when
        // write() runs.
        return add(t, [=](MidiWriter& w) { w.text(type, static_cast<int32_t>(s.size()), s.data()); });
    }
    VariantMidi& marker(uint32_t t, const std::string& s) { return text(t, 6, s); }
    VariantMidi& trackname(const std::string& s) { return text(0, 3, s); }
    VariantMidi& tempo(uint32_t t, uint32_t microseconds) {
        return add(t, [=](MidiWriter& w) { w.tempo(microseconds); });
    }
    VariantMidi& timesignature(uint32_t t, int numerator, int denominator) {
        return add(t, [=](MidiWriter& w) { w.timesignature(numerator, denominator, 24, 8); });
    }
    VariantMidi& keysignature(uint32_t t, int sharpsflats, int minor) {
        return add(t, [=](MidiWriter& w) { w.keysignature(sharpsflats, minor); });
    }

    bool write(const std::string& path) const {
        MidiWriter w(path.c_str());
        if (w.stream() == nullptr) return false;
        w.writeheader(format_, 0, division_);
        // Each track is copied, since write() is const and sorts: the stored call order stays, and
        // a second write() starts from the same events.
        for (std::vector<Event> events : tracks_) {
            // Events at equal times keep their call order, so a noteoff at 192 added before a
            // noteon at 192 still comes first.
            std::stable_sort(events.begin(), events.end(),
                             [](const Event& a, const Event& b) { return a.time < b.time; });
            w.newtrack();
            uint32_t now = 0;
            for (const Event& e : events) {
                // Times 0, 96 and 192 become steps 0, 96 and 96. Unsorted events would make this
                // unsigned difference wrap round.
                w.addtime(e.time - now);
                now = e.time;
                e.put(w);
            }
            w.endtrack();
        }
        return w.finish();
    }

private:
    struct Event {
        uint32_t time;
        std::function<void(MidiWriter&)> put;
    };
    VariantMidi& add(uint32_t t, std::function<void(MidiWriter&)> put) {
        tracks_.back().push_back({t, std::move(put)});
        return *this;
    }

    int division_;
    int format_;
    std::vector<std::vector<Event>> tracks_;
};
