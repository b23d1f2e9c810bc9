/*
 * Renders MIDI events as short text lines, so that a test can compare a whole read with a list of
 * strings. The free function formats one event; the collector calls it from the callbacks it
 * overrides and appends the result to one vector, where bracketed marks for hook calls stand among
 * the event lines in the order of the calls. The flags have to be set before the read, since they
 * are consulted as the calls arrive.
 */
#pragma once
// An event list that writes down every event it is handed (and every hook call) as one line of text.
// Header-only; used by the event collection tests.

#include <cstdio>
#include <string>
#include <vector>

#include "events/AftertouchEvent.h"
#include "events/BarEvent.h"
#include "events/ControlEvent.h"
#include "events/EventList.h"
#include "events/HeaderEvent.h"
#include "events/KeyEvent.h"
#include "events/NoteEvent.h"
#include "events/PitchEvent.h"
#include "events/PolyaftertouchEvent.h"
#include "events/ProgramEvent.h"
#include "events/TempoEvent.h"
#include "events/TextEvent.h"

// The head gives kind letter, track, channel and start as tick/millisecond: "P t1 c4 @96/600 5" is
// program 5 at tick 96, 600 ms. Without millis the part after the slash goes, for note stops too.
inline std::string describe(const MidiEvent& e, bool millis = true) {
    char head[96];
    if (millis)
        std::snprintf(head, sizeof head, "%c t%d c%d @%u/%d", char(e.typeletter()), int(e.track_), int(e.channel_),
                      unsigned(e.time_), int(e.millisec_));
    else
        std::snprintf(head, sizeof head, "%c t%d c%d @%u", char(e.typeletter()), int(e.track_), int(e.channel_),
                      unsigned(e.time_));
    // Stays empty for a kind that none of the casts matches, which then shows as its head alone.
    char tail[160] = "";
    if (auto* h = dynamic_cast<const HeaderEvent*>(&e))
        std::snprintf(tail, sizeof tail, " format %d tracks %d upb %d", int(h->format_), int(h->tracks_),
                      int(h->unitsperbeat_));
    else if (auto* n = dynamic_cast<const NoteEvent*>(&e)) {
        // It is the missing flag that gets written: a complete note ends after its stop time,
        // while an unmatched stop gains " nostart".
        if (millis)
            std::snprintf(tail, sizeof tail, " key %d vel %d stop %u/%d%s%s", n->key_, n->velocity_,
                          unsigned(n->stoptime_), int(n->stopmillisec_), n->started_ ? "" : " nostart",
                          n->stopped_ ? "" : " nostop");
        else
            std::snprintf(tail, sizeof tail, " key %d vel %d stop %u%s%s", n->key_, n->velocity_,
                          unsigned(n->stoptime_), n->started_ ? "" : " nostart", n->stopped_ ? "" : " nostop");
    } else if (auto* t = dynamic_cast<const TempoEvent*>(&e))
        std::snprintf(tail, sizeof tail, " %d", int(t->microsecperbeat_));
    else if (auto* b = dynamic_cast<const BarEvent*>(&e))
        std::snprintf(tail, sizeof tail, " %d/%d", int(b->numerator_), int(b->denominator_));
    else if (auto* p = dynamic_cast<const ProgramEvent*>(&e))
        std::snprintf(tail, sizeof tail, " %d", p->program_);
    else if (auto* c = dynamic_cast<const ControlEvent*>(&e))
        std::snprintf(tail, sizeof tail, " %d=%d", c->controller_, c->value_);
    else if (auto* x = dynamic_cast<const TextEvent*>(&e))
        return std::string(head) + " type " + std::to_string(x->texttype_) + " \"" + x->text() + "\"";
    else if (auto* pb = dynamic_cast<const PitchEvent*>(&e))
        std::snprintf(tail, sizeof tail, " %d", int(pb->pitch_));
    else if (auto* a = dynamic_cast<const AftertouchEvent*>(&e))
        std::snprintf(tail, sizeof tail, " %d", a->pressure_);
    else if (auto* pa = dynamic_cast<const PolyaftertouchEvent*>(&e))
        std::snprintf(tail, sizeof tail, " key %d %d", pa->key_, pa->pressure_);
    else if (auto* k = dynamic_cast<const KeyEvent*>(&e))
        std::snprintf(tail, sizeof tail, " %d %d", int(k->sharpsflats_), int(k->minor_));
    return std::string(head) + tail;
}

class EventCollector : public EventList {
public:
    EventCollector(const std::string& path, const char* filter) : EventList(path.c_str(), filter) {}

    bool hooks = true;      // also record beginoutput, endoutput, unmatchedstop, unstopped, endoffile
    bool millis = true;     // include milliseconds in event lines
    bool defaults = false;  // let the warning hooks print as the base does
    std::vector<std::string> lines;
    std::vector<std::string> errors;

    void beginoutput() override { hook("begin"); }
    // Keeps a string and no pointer, so the list is free to delete the event afterwards.
    void output(MidiEvent* e) override { lines.push_back(describe(*e, millis)); }
    void endoutput() override { hook("end"); }
    void unmatchedstop(NoteEvent* n) override {
        hook("unmatched " + describe(*n, millis));
        if (defaults) EventList::unmatchedstop(n);
    }
    // The count covers whatever is still queued, stopped notes and other kinds included, so it can
    // exceed the number of notes left sounding.
    void unstopped() override {
        hook("unstopped " + std::to_string(queue_.count()));
        if (defaults) EventList::unstopped();
    }
    // The mark goes in before the base works, so lines that the base brings about follow it.
    void endoffile() override {
        hook("endoffile");
        EventList::endoffile();
    }
    void error(const char* m) override { errors.emplace_back(m); }

private:
    // No event kind has the letter '<', so the first character tells a mark from an event line.
    void hook(const std::string& what) {
        if (hooks) lines.push_back("<" + what + ">");
    }
};
