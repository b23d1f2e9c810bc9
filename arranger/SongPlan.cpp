/*
 * Turns a chord chart into a plan of bars, sections and chord changes on one tick axis, then runs
 * that plan through an Arranger to collect the song's messages. arrangechart() does this in order,
 * parse, plan, render, and stops at the first step that fails. For a switch of section within a
 * song, restofsong() turns the remainder of a plan back into a chart, and joinplans() sets a plan
 * that starts at tick 0 behind the bars before the switch. Bars lie end to end and changes are in
 * tick order, which the loops with a running index rely on.
 */
#include "arranger/SongPlan.h"

#include <algorithm>
#include <deque>

#include "arranger/Arranger.h"
#include "text/Texts.h"

namespace {

// Hours of music; a longer chart is a mistake, and its messages would fill the memory.
constexpr size_t maxbars = 10000;

bool ismain(int variation) {
    return variation < mainvariations;
}
bool isending(int variation) {
    return variation == 6 || variation == 7;
}

// Lays the chords of a bar on it, evenly among its beats, and notes the changes.
void laychords(const ChartBar& bar, const PlannedBar& planned, std::optional<Chord>& inforce, bool& started,
               std::vector<PlannedChord>& changes) {
    const size_t count = bar.beats.size();
    for (size_t k = 0; k < count; ++k) {
        const ChartBeat& beat = bar.beats[k];
        if (beat.hold) continue;
        // Three chords in a bar of 768 ticks fall on 0, 256 and 512. The product is taken in 64
        // bits so that it cannot overflow before the division.
        const uint32_t at = planned.start + static_cast<uint32_t>(uint64_t(planned.length) * k / count);
        // A repeated chord is no change. `started` is needed because `inforce` begins as nullopt,
        // which equals "N.C."; without it a chart that opens with "N.C." would lose that first
        // entry.
        if (started && beat.chord == inforce) continue;
        inforce = beat.chord;
        started = true;
        changes.push_back(PlannedChord{at, beat.chord});
    }
}

}  // namespace

// Lays the sections end to end. A main variation lasts as many bars as the chart gives it, a
// one-shot section as many as the style has measures for it. `inforce` and `started` run on across
// sections, so a chord held over a section boundary is not noted again.
bool plansong(const ChordChart& chart, const ArrangerStyle& style, SongPlan& plan, MessageList& messages) {
    plan = SongPlan();
    // Used here for its measure grids alone; no messages are made while planning.
    Arranger measures(style, style.tempo());
    std::optional<Chord> inforce;
    bool started = false;
    uint32_t tick = 0;
    int main = 0;
    // The sections still to play, with their bars; bars left over by a one-shot section go to a main one.
    std::deque<ChartSection> queue(chart.sections.begin(), chart.sections.end());
    bool toolong = false;
    while (!queue.empty() && !toolong) {
        ChartSection section = std::move(queue.front());
        queue.pop_front();
        const int v = section.variation;
        const std::vector<GridMeasure>& grid = measures.measuresof(v);
        PlannedSection planned{v, tick, 0, static_cast<int>(plan.bars.size()), 0};
        auto addbar = [&](uint32_t length, int numerator, int denominator) {
            // At the limit nothing is added and toolong is set, which ends the loops and makes
            // plansong() return false.
            if (plan.bars.size() == maxbars) {
                toolong = true;
                return;
            }
            plan.bars.push_back(PlannedBar{tick, length, numerator, denominator});
            tick += length;
            planned.length += length;
            ++planned.bars;
        };
        if (ismain(v)) {
            main = v;
            const Meter meter = metersignature(style.meter());
            for (size_t b = 0; b < section.bars.size() && !toolong; ++b) {
                if (grid.empty())
                    addbar(style.metermeasureticks(), meter.numerator, meter.denominator);
                else {
                    // The style's measures repeat under a longer section: with a grid of 4, bars 0
                    // to 5 take measures 0 1 2 3 0 1.
                    const GridMeasure& m = grid[b % grid.size()];
                    addbar(m.length, m.numerator, m.denominator);
                }
                laychords(section.bars[b], plan.bars.back(), inforce, started, plan.chords);
            }
        } else {
            if (grid.empty()) {
                messages.add(MessageList::Kind::info, {}, Texts::format("arranger.msg.nomeasures", {variationname(v)}));
            }
            // The whole section is played even when the chart gives it fewer bars; the bars
            // without chords of their own go on with the chord in force.
            for (size_t b = 0; b < grid.size() && !toolong; ++b) {
                addbar(grid[b].length, grid[b].numerator, grid[b].denominator);
                if (b < section.bars.size())
                    laychords(section.bars[b], plan.bars.back(), inforce, started, plan.chords);
            }
            // A Fill of one measure with three bars written after it leaves two. They go in front
            // of the next section's own bars when that is a main variation, otherwise into a new
            // section of the last main variation, so the chart's bar order is kept.
            if (section.bars.size() > grid.size()) {
                std::vector<ChartBar> rest(section.bars.begin() + static_cast<long>(grid.size()), section.bars.end());
                if (isending(v)) {
                    messages.add(MessageList::Kind::info, {},
                                 Texts::format("arranger.msg.barsleftout",
                                               {static_cast<long long>(rest.size()), variationname(v)}));
                } else if (!queue.empty() && ismain(queue.front().variation)) {
                    queue.front().bars.insert(queue.front().bars.begin(), rest.begin(), rest.end());
                } else {
                    queue.push_front(ChartSection{main, std::move(rest), section.line, section.column});
                }
            }
        }
        // A section that got no bars leaves no trace in the plan, and an Ending without measures
        // does not end the song either.
        if (planned.bars > 0) plan.sections.push_back(planned);
        if (isending(v) && planned.bars > 0) {
            if (!queue.empty())
                messages.add(MessageList::Kind::info, {}, Texts::format("arranger.msg.endsthere", {variationname(v)}));
            break;
        }
    }
    plan.length = tick;
    if (toolong) {
        messages.add(Texts::format("arranger.msg.toolong", {static_cast<long long>(maxbars)}));
        return false;
    }
    if (plan.sections.empty()) {
        messages.add(Texts::text("arranger.msg.nothing"));
        return false;
    }
    return true;
}

// Each step first advances the arranger to its tick, so that what sounds before a change is
// produced under the old section and chord. `plan` must come from a successful plansong(), with
// sections in tick order.
void rendersong(const ArrangerStyle& style, const SongPlan& plan, int tempo, ArrangedSong& song) {
    song = ArrangedSong();
    song.tempo = tempo;
    song.bars = plan.bars;
    song.length = plan.length;
    Arranger arranger(style, tempo);
    arranger.setup(song.messages);
    size_t nextchord = 0;
    for (const PlannedSection& section : plan.sections) {
        const uint32_t end = section.start + section.length;
        arranger.advance(section.start, song.messages);
        arranger.startsection(section.variation, song.messages);
        // A chord given on the section's first beat is in force when it starts.
        while (nextchord < plan.chords.size() && plan.chords[nextchord].start <= section.start) {
            arranger.setchord(plan.chords[nextchord].chord, song.messages);
            ++nextchord;
        }
        song.sections.push_back(SongMarker{section.start, variationname(section.variation)});
        // The end is excluded: a chord on the next section's first tick must wait until that
        // section has been started.
        while (nextchord < plan.chords.size() && plan.chords[nextchord].start < end) {
            arranger.advance(plan.chords[nextchord].start, song.messages);
            arranger.setchord(plan.chords[nextchord].chord, song.messages);
            ++nextchord;
        }
        arranger.advance(end, song.messages);
    }
    arranger.finish(song.messages);
    for (const PlannedChord& change : plan.chords)
        song.chords.push_back(SongMarker{change.start, change.chord ? chordsymbol(*change.chord) : "N.C."});
    song.microseconds = arranger.microsecondof(song.length);
}

bool arrangechart(std::string_view text, const ArrangerStyle& style, int tempo, ArrangedSong& song,
                  MessageList& messages) {
    ChordChart chart;
    if (!parsechart(text, chart, messages)) return false;
    SongPlan plan;
    if (!plansong(chart, style, plan, messages)) return false;
    rendersong(style, plan, tempo > 0 ? tempo : style.tempo(), song);
    return true;
}

// Rebuilds the plan from `bar` on as a chart that opens with `variation` and can go through
// plansong() again. The result has no sections when `bar` lies past the end.
ChordChart restofsong(const SongPlan& plan, size_t bar, int variation) {
    ChordChart chart;
    if (bar >= plan.bars.size()) return chart;
    const uint32_t from = plan.bars[bar].start;
    // The chord in force at the bar and the main variation the song has reached there.
    std::optional<Chord> inforce;
    size_t change = 0;
    for (; change < plan.chords.size() && plan.chords[change].start <= from; ++change)
        inforce = plan.chords[change].chord;
    int main = 0;
    size_t next = 0;  // the first section after the one playing at the bar
    // Sections that start at or before the bar are skipped, so the one playing there is replaced
    // by `variation` and not started again.
    for (; next < plan.sections.size() && plan.sections[next].start <= from; ++next)
        if (ismain(plan.sections[next].variation)) main = plan.sections[next].variation;
    // This section stays without bars on purpose: plansong() drops it from the plan but remembers
    // its variation as the main one. When `variation` is a Fill with fewer measures than the bars
    // that follow, those bars return to this main variation and not to Var1.
    chart.sections.push_back(ChartSection{main, {}, 1, 1});
    chart.sections.push_back(ChartSection{variation, {}, 1, 1});
    for (size_t b = bar; b < plan.bars.size(); ++b) {
        const PlannedBar& planned = plan.bars[b];
        if (next < plan.sections.size() && plan.sections[next].start == planned.start) {
            chart.sections.push_back(ChartSection{plan.sections[next].variation, {}, 1, 1});
            ++next;
        }
        // One beat a tick: every change keeps its exact place in the bar.
        ChartBar out;
        // laychords() places beat k of n at length * k / n, which is k itself when the new bar has
        // as many ticks as this one; in a bar of another length the chords keep their proportion.
        out.beats.assign(planned.length, ChartBeat{true, std::nullopt, "."});
        // Planning starts with no chord in force, so the first beat has to state the one that was
        // sounding. A change on that same tick is already included in `inforce`.
        if (b == bar && !out.beats.empty()) out.beats[0] = ChartBeat{false, inforce, ""};
        for (; change < plan.chords.size() && plan.chords[change].start < planned.start + planned.length; ++change)
            out.beats[plan.chords[change].start - planned.start] = ChartBeat{false, plan.chords[change].chord, ""};
        chart.sections.back().bars.push_back(std::move(out));
    }
    return chart;
}

// Ticks and microseconds are shifted separately, so the caller must pass two amounts that mean the
// same span of time; nothing is converted here.
void shiftsong(ArrangedSong& song, uint32_t ticks, uint64_t microseconds) {
    for (TimedMessage& m : song.messages) {
        m.unit += ticks;
        m.microsecond += microseconds;
    }
    for (SongMarker& m : song.chords) m.tick += ticks;
    for (SongMarker& m : song.sections) m.tick += ticks;
    for (PlannedBar& b : song.bars) b.start += ticks;
    song.length += ticks;
    song.microseconds += microseconds;
}

// `tail` counts its ticks and bars from 0, so both are moved up to the switch. Changes of `plan`
// at or after the switch are dropped, which leaves that tick to the tail's own chord and section.
SongPlan joinplans(const SongPlan& plan, size_t bar, const SongPlan& tail) {
    SongPlan whole;
    // A bar past the end joins the tail right after the whole plan.
    const uint32_t from = bar < plan.bars.size() ? plan.bars[bar].start : plan.length;
    whole.bars.assign(plan.bars.begin(), plan.bars.begin() + static_cast<long>(std::min(bar, plan.bars.size())));
    for (PlannedSection s : plan.sections) {
        if (s.start >= from) continue;
        // A section cut by the switch ends there.
        s.length = std::min(s.length, from - s.start);
        // A section of 8 bars from bar 4, switched at bar 6, keeps 6 - 4 = 2 bars.
        s.bars = std::min(s.bars, static_cast<int>(bar) - s.firstbar);
        whole.sections.push_back(s);
    }
    for (const PlannedChord& c : plan.chords)
        if (c.start < from) whole.chords.push_back(c);
    for (PlannedBar b : tail.bars) {
        b.start += from;
        whole.bars.push_back(b);
    }
    for (PlannedSection s : tail.sections) {
        s.start += from;
        s.firstbar += static_cast<int>(bar);
        whole.sections.push_back(s);
    }
    for (PlannedChord c : tail.chords) {
        c.start += from;
        whole.chords.push_back(c);
    }
    whole.length = from + tail.length;
    return whole;
}
