// Writes the 36 variant MIDI files of the demo groove, a light pop style in C, as a sequencer would
// hand them over: format 1, 192 ticks per quarter, settings texts in the conductor track, one track
// per style part on channels 10 to 15 with General MIDI programs.
// Usage: makedemo prefix   (files prefix + variant code + ".mid")
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "midi/MidiWriter.h"
#include "midi/TextTypes.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

// Note times and lengths below are in these ticks, counted from the start of the variant. At 192
// per quarter a bar is 768, an eighth 96 and a sixteenth 48. The code divides a quarter by 2, 3, 4
// and 8, so the count must stay a multiple of 24 for the rhythm to be exact.
constexpr int ppq = variantticksperbeat;
constexpr int bar = 4 * ppq;
constexpr int bpm = 104;
const char* const stylename = "Pop Groove";

// The order is shared by programs, volumes, pans and Variant::parts, and the number is also passed
// to trackchannel() and trackname(), so a part cannot be moved here alone.
enum Part { drum, perc, bass, acc1, acc2, acc3, partcount };
// Pans are values a style pan can hold (its pan table), so the demo passes the suitability check.
// General MIDI programs: standard kit, standard kit (percussion notes), finger bass, piano, strings,
// clean guitar.
constexpr std::array<int, partcount> programs = {0, 0, 33, 0, 48, 27};
constexpr std::array<int, partcount> volumes = {110, 90, 105, 90, 75, 85};
constexpr std::array<int, partcount> pans = {64, 72, 64, 51, 76, 38};

// Chord of a chord variation as intervals above C: CV1 major, CV2 minor, CV3 seventh, CV4 minor
// seventh, CV5 major seventh, CV6 suspended fourth.
const std::array<std::vector<int>, 6> chords = {{
    {0, 4, 7},
    {0, 3, 7},
    {0, 4, 7, 10},
    {0, 3, 7, 10},
    {0, 4, 7, 11},
    {0, 5, 7},
}};
// Indexed by chord variation like chords above: entry i must name chord types that suit the notes
// of chords[i].
const std::array<const char*, 6> chordmaps = {
    "CHORDMAP:Major,M6,aug", "CHORDMAP:minor,m6,dim,dimM7", "CHORDMAP:7th,7b5,7sus4,aug7",
    "CHORDMAP:m7,m7b5,mM7",  "CHORDMAP:M7,M7b5,augM7",      "CHORDMAP:sus4,sus2,M7sus4",
};
// Used for every variation from mainvariations on. It has two entries and the index is not
// checked, so those variations may only have chord variations 0 and 1.
const std::array<const char*, 2> shortchordmaps = {
    "CHORDMAP:Major,M6,M7,M7b5,sus4,sus2,M7sus4,7th,7b5,7sus4,aug,aug7,augM7",
    "CHORDMAP:minor,m6,m7,m7b5,mM7,dim,dimM7",
};

enum Drum {
    kick = 36,
    snare = 38,
    sidestick = 37,
    hatclosed = 42,
    hatpedal = 44,
    hatopen = 46,
    crash = 49,
    ride = 51,
    tomlow = 45,
    tommid = 47,
    tomhigh = 50,
    tambourine = 54,
    cowbell = 56,
    congahigh = 62,
    congalow = 64,
    shaker = 70,
    claves = 75
};

// The time counts from the start of the variant, not of the measure. Notes may be added in any
// order, because writevariant() sorts them.
struct Note {
    int time;
    int length;
    int key;
    int velocity;
};

// The chord variation indexes the chord tables without a check. The measures must be set before
// writing, since they alone give the length of the conductor track.
struct Variant {
    int variation;
    int chordvariation;
    std::array<std::vector<Note>, partcount> parts;
    int measures = 0;
};

// Every hit gets the same short length, 192 / 8 = 24 ticks, half a sixteenth, so repeated hits of
// one key never overlap even in the fastest pattern.
void hit(std::vector<Note>& part, int time, int key, int velocity) {
    part.push_back({time, ppq / 8, key, velocity});
}

// The groove of one measure; intensity 0 to 3 grows from Var1 to Var4.
void groove(Variant& v, int start, int intensity, bool lastinphrase) {
    auto& d = v.parts[drum];
    auto& p = v.parts[perc];
    // From intensity 2 the cymbal line runs in sixteenths (16 hits of 48 ticks), below that in
    // eighths (8 hits of 96 ticks).
    const int step = intensity >= 2 ? ppq / 4 : ppq / 2;
    for (int t = 0; t < bar; t += step) {
        const bool offbeat = (t % ppq) != 0;
        // At intensity 3 the ride takes the four beats and the closed hi-hat keeps the notes
        // between them.
        hit(d, start + t, intensity == 3 && !offbeat ? ride : hatclosed, offbeat ? 70 : 92);
    }
    hit(d, start, kick, 112);
    hit(d, start + 2 * ppq, kick, 104);
    if (intensity >= 1) hit(d, start + 2 * ppq + ppq / 2, kick, 88);
    hit(d, start + ppq, intensity == 0 ? sidestick : snare, 100);
    hit(d, start + 3 * ppq, intensity == 0 ? sidestick : snare, 108);
    if (lastinphrase) hit(d, start + 3 * ppq + ppq / 2, hatopen, 84);
    for (int t = 0; t < bar; t += ppq / 2) hit(p, start + t, shaker, (t % ppq) ? 60 : 78);
    if (intensity >= 1) hit(p, start + ppq + ppq / 2, tambourine, 70);
    if (intensity >= 2) {
        hit(p, start + 2 * ppq, congalow, 80);
        hit(p, start + 3 * ppq + ppq / 2, congahigh, 74);
    }
}

// Bass, chords and a guitar figure over one measure of the chord variation's chord.
void harmony(Variant& v, int start, int intensity, bool sustained) {
    // The bass line reads chord[1] and chord[2], so every chord needs at least three intervals.
    const std::vector<int>& chord = chords[v.chordvariation];
    const int root = 36;  // C2
    auto& b = v.parts[bass];
    b.push_back({start, ppq + ppq / 2, root, 100});
    b.push_back({start + ppq + ppq / 2, ppq / 2, root, 80});
    // The bass moves from the root to the chord's fifth, the octave and then its second note. For
    // CV2 {0, 3, 7} that is 36, 36, 43, 48, 39.
    b.push_back({start + 2 * ppq, ppq, root + chord[2], 94});
    b.push_back({start + 3 * ppq, ppq / 2, root + 12, 86});
    b.push_back({start + 3 * ppq + ppq / 2, ppq / 2, root + chord[1], 82});

    auto& piano = v.parts[acc1];
    const int stabs = intensity >= 2 ? 4 : 2;
    for (int i = 0; i < stabs; ++i) {
        // Every second stab is pushed back by an eighth. Four stabs fall at ticks 0, 288, 384 and
        // 672, two stabs at 0 and 480.
        const int t = start + i * (bar / stabs) + (i % 2 ? ppq / 2 : 0);
        for (int interval : chord) piano.push_back({t, ppq / 2, 60 + interval, 84});
    }
    auto& strings = v.parts[acc2];
    // A sustained chord stops 8 ticks before the bar line, at 760 of 768, which leaves a gap
    // before the same keys are struck again in the next measure.
    for (int interval : chord) strings.push_back({start, sustained ? bar - 8 : 2 * ppq, 55 + interval + 12, 64});

    auto& guitar = v.parts[acc3];
    for (int i = 0; i < 8; ++i) {
        // The index wraps round the chord: a triad gives notes 0 1 2 0 1 2 0 1 over the eight
        // eighths, a four-note chord runs through twice.
        const int interval = chord[i % chord.size()];
        guitar.push_back({start + i * (ppq / 2), ppq / 3, 64 + interval, i % 2 ? 62 : 76});
    }
}

// Fills exactly one measure. The roll takes its second half in sixteenths, from tick 384 to 720,
// while the velocity climbs from 80 to 108; only the big fill moves it over the toms.
void fill(Variant& v, int start, bool big) {
    auto& d = v.parts[drum];
    hit(d, start, kick, 110);
    hit(d, start + ppq, snare, 96);
    const int toms[] = {tomhigh, tomhigh, tommid, tommid, tomlow, tomlow, snare, snare};
    for (int i = 0; i < 8; ++i) hit(d, start + 2 * ppq + i * (ppq / 4), big ? toms[i] : snare, 80 + 4 * i);
    v.parts[perc].push_back({start + 2 * ppq, ppq / 8, cowbell, 70});
    harmony(v, start, 1, false);
}

// All measures but the last play the normal groove; the last one is a crash with a held chord.
// With one measure the loop does not run and only the final chord remains.
void ending(Variant& v, int measures) {
    for (int m = 0; m < measures - 1; ++m) {
        groove(v, m * bar, 1, false);
        harmony(v, m * bar, 1, true);
    }
    const int last = (measures - 1) * bar;
    auto& d = v.parts[drum];
    hit(d, last, crash, 116);
    hit(d, last, kick, 116);
    const std::vector<int>& chord = chords[v.chordvariation];
    v.parts[bass].push_back({last, 3 * ppq, 36, 104});
    for (int interval : chord) {
        v.parts[acc1].push_back({last, 3 * ppq, 60 + interval, 90});
        v.parts[acc2].push_back({last, bar - 8, 67 + interval, 70});
    }
    v.parts[acc3].push_back({last, 3 * ppq, 64 + chord[0], 80});
}

// The first half has only claves on the downbeat above the harmony, the second half the light
// groove. Of 4 measures, 0 and 1 are claves and 2 and 3 groove.
void intro(Variant& v, int measures) {
    for (int m = 0; m < measures; ++m) {
        const bool last = m == measures - 1;
        if (m >= measures / 2)
            groove(v, m * bar, 0, last);
        else
            hit(v.parts[perc], m * bar, claves, 70);
        harmony(v, m * bar, 0, true);
    }
    // A snare on beat four of the last measure leads into what follows. It sounds together with
    // the side stick that groove() puts there at intensity 0.
    hit(v.parts[drum], (measures - 1) * bar + 3 * ppq, snare, 96);
}

// Variations below mainvariations are the main ones, then 4 and 5 are intros, 6 and 7 endings, and
// the rest fills. The first of each intro and ending pair has 4 measures, the second 2.
Variant compose(int variation, int chordvariation) {
    Variant v{variation, chordvariation, {}, 0};
    if (variation < mainvariations) {
        v.measures = variation < 2 ? 2 : 4;
        // The variation number itself serves as the intensity, and even variations hold the
        // strings through the measure while odd ones release them after two beats.
        for (int m = 0; m < v.measures; ++m) {
            groove(v, m * bar, variation, m == v.measures - 1);
            harmony(v, m * bar, variation, variation % 2 == 0);
        }
    } else if (variation < 6) {
        v.measures = variation == 4 ? 4 : 2;
        intro(v, v.measures);
    } else if (variation < 8) {
        v.measures = variation == 6 ? 4 : 2;
        ending(v, v.measures);
    } else {
        v.measures = 1;
        fill(v, 0, variation == 9);
    }
    return v;
}

struct Timed {
    int time;
    int order;  // note-offs before note-ons at the same time
    int status;
    int key;
    int velocity;
};

// Gives false when the file cannot be opened or finish() reports a failure.
bool writevariant(const std::string& path, const Variant& v) {
    MidiWriter w(path.c_str());
    if (!w.writeok()) return false;
    // The track count goes out before the tracks: the conductor and one per part, 7 in all. It
    // must match the newtrack() calls below, so a part without notes still gets its track.
    w.writeheader(1, 1 + partcount, ppq);
    w.newtrack();
    w.gmon();
    w.text(miditext::trackname, stylename);
    w.text(miditext::text, variantname(v.variation, v.chordvariation));
    w.text(miditext::text,
           v.variation < mainvariations ? chordmaps[v.chordvariation] : shortchordmaps[v.chordvariation]);
    w.text(miditext::text, "RETRIGGER:Bass=OFF,Acc1=OFF,Acc2=ON,Acc3=OFF");
    w.text(miditext::text, "WRAP:Bass=8,Acc1=8,Acc2=8,Acc3=8");
    w.text(miditext::text, "TENSION:Acc1=ON,Acc2=OFF,Acc3=OFF");
    w.keysignature(0, 0);
    w.timesignature(4, 4, 24, 8);
    // Tempo is stored as microseconds per quarter; the integer division gives 576923 for 104 beats
    // per minute.
    w.tempo(60000000 / bpm);
    // Moves the end of the conductor track to the full length, 1536 ticks for 2 measures, so the
    // length does not depend on where the last note stops.
    w.addtime(static_cast<uint32_t>(v.measures * bar));
    w.text(miditext::marker, "end-track");
    w.endtrack();

    for (int part = 0; part < partcount; ++part) {
        // The channel counts from 0, as the status bytes need it; only the marker text adds 1.
        const int channel = trackchannel(part);
        w.newtrack();
        w.text(miditext::trackname, trackname(part));
        w.pan(channel, pans[part]);
        w.volume(channel, volumes[part]);
        w.bankselect(channel, 0);
        w.bankselectlsb(channel, 0);
        w.program(channel, programs[part]);
        w.text(miditext::marker, "end-init " + std::to_string(channel + 1));
        std::vector<Timed> events;
        for (const Note& n : v.parts[part]) {
            events.push_back({n.time, 1, 0x90 | channel, n.key, n.velocity});
            events.push_back({n.time + n.length, 0, 0x80 | channel, n.key, 64});
        }
        // When a key is repeated without a gap, the old note must end before the new one starts.
        // The bass stops key 36 at tick 288 and strikes it again at 288; with the order reversed,
        // the note-off would cut the new note.
        std::stable_sort(events.begin(), events.end(), [](const Timed& a, const Timed& b) {
            return a.time != b.time ? a.time < b.time : a.order < b.order;
        });
        int now = 0;
        for (const Timed& e : events) {
            // The file holds time differences, so each event adds only the ticks since the one
            // before. The sort keeps the difference from being negative.
            w.addtime(static_cast<uint32_t>(e.time - now));
            now = e.time;
            if ((e.status & 0xF0) == 0x90)
                w.noteon(channel, e.key, e.velocity);
            else
                w.noteoff(channel, e.key, e.velocity);
        }
        w.endtrack();
    }
    return w.finish();
}

}  // namespace

// Stops at the first file that fails and leaves those already written. The exit status is 2 for a
// wrong command line and 1 for a failed write.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makedemo prefix\n");
        return 2;
    }
    const std::string prefix = argv[1];
    for (int variation = 0; variation < stylevariations; ++variation) {
        // The bound is the last valid index, not a count, hence the <=.
        for (int chordvariation = 0; chordvariation <= lastchordvariation(variation); ++chordvariation) {
            const std::string path = prefix + variantcode(variation, chordvariation) + ".mid";
            if (!writevariant(path, compose(variation, chordvariation))) {
                std::fprintf(stderr, "makedemo: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
