/*
 * Writes an arranged song to disk in one pass. The meter changes, sections and chords are first
 * gathered into one list and sorted by tick, because a track stores each event as a distance from
 * the one before. The song's messages are then read once for the system exclusive set-up and once
 * more for each style track, picked out by channel.
 */
#include "arranger/SongFile.h"

#include <algorithm>

#include "midi/MidiWriter.h"
#include "midi/TextTypes.h"
#include "text/Texts.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

constexpr uint64_t microsecondsperminute = 60000000;

struct ConductorEvent {
    uint32_t tick;
    int order;  // meter, then section, then chord at one tick
    int numerator = 4;
    int denominator = 4;
    int texttype = 0;
    std::string text;
};

}  // namespace

bool writesongmidi(const ArrangedSong& song, const std::string& title, const std::string& path, MessageList& messages) {
    MidiWriter w(path.c_str());
    if (!w.stream()) {
        messages.add(Texts::text("arranger.msg.midiwrite"));
        return false;
    }
    w.writeheader(1, 1 + styletracks, variantticksperbeat);

    std::vector<ConductorEvent> conductor;
    // No real meter is 0/0, so the first bar writes its time signature.
    int numerator = 0;
    int denominator = 0;
    for (const PlannedBar& bar : song.bars) {
        if (bar.numerator == numerator && bar.denominator == denominator) continue;
        numerator = bar.numerator;
        denominator = bar.denominator;
        conductor.push_back(ConductorEvent{bar.start, 0, numerator, denominator, 0, {}});
    }
    for (const SongMarker& s : song.sections)
        conductor.push_back(ConductorEvent{s.tick, 1, 4, 4, miditext::cuepoint, s.text});
    // The order values put a section's cue point before a chord's marker on the same tick, though
    // chords are added last.
    for (const SongMarker& c : song.chords)
        conductor.push_back(ConductorEvent{c.tick, 2, 4, 4, miditext::marker, c.text});
    std::stable_sort(conductor.begin(), conductor.end(), [](const ConductorEvent& a, const ConductorEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    w.newtrack();
    w.text(miditext::trackname, title);
    // MIDI stores tempo as microseconds per quarter note: 120 gives 500000. The lower limit of 1
    // prevents a division by zero.
    w.tempo(static_cast<uint32_t>(microsecondsperminute / static_cast<uint64_t>(std::max(song.tempo, 1))));
    // The keyboard's set-up (system exclusive) opens the song, as it opens a variant file.
    for (const TimedMessage& m : song.messages)
        if (!m.bytes.empty() && m.bytes[0] == 0xF0) w.sysex(static_cast<int32_t>(m.bytes.size()), m.bytes.data());
    uint32_t at = 0;
    for (const ConductorEvent& e : conductor) {
        w.addtime(e.tick - at);
        at = e.tick;
        if (e.texttype == 0)
            w.timesignature(e.numerator, e.denominator, 24, 8);
        else
            w.text(e.texttype, e.text);
    }
    w.addtime(song.length - at);
    w.endtrack();

    for (int t = 0; t < styletracks; ++t) {
        const int channel = trackchannel(t);
        w.newtrack();
        w.text(miditext::trackname, trackname(t));
        at = 0;
        for (const TimedMessage& m : song.messages) {
            // System messages (0xF0 and up) have no channel and must not match by their low four
            // bits; the set-up is already in the conductor track.
            if (m.bytes.empty() || m.bytes[0] < 0x80 || m.bytes[0] >= 0xF0 || (m.bytes[0] & 0x0F) != channel) continue;
            w.addtime(m.unit - at);
            at = m.unit;
            w.rawevent(m.bytes[0], static_cast<int32_t>(m.bytes.size() - 1), m.bytes.data() + 1);
        }
        // The subtraction is unsigned, so a last message after the song's end would otherwise wrap
        // to a huge delta.
        w.addtime(song.length > at ? song.length - at : 0);
        w.endtrack();
    }
    if (!w.finish()) {
        messages.add(Texts::text("arranger.msg.midiwrite"));
        return false;
    }
    return true;
}
