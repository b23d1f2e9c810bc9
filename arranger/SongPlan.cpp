#include "arranger/SongPlan.h"

#include <deque>

#include "arranger/Arranger.h"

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
        const uint32_t at = planned.start + static_cast<uint32_t>(uint64_t(planned.length) * k / count);
        if (started && beat.chord == inforce) continue;
        inforce = beat.chord;
        started = true;
        changes.push_back(PlannedChord{at, beat.chord});
    }
}

}  // namespace

bool plansong(const ChordChart& chart, const ArrangerStyle& style, SongPlan& plan, MessageList& messages) {
    plan = SongPlan();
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
                    const GridMeasure& m = grid[b % grid.size()];
                    addbar(m.length, m.numerator, m.denominator);
                }
                laychords(section.bars[b], plan.bars.back(), inforce, started, plan.chords);
            }
        } else {
            if (grid.empty()) {
                messages.add(MessageList::Kind::info, {},
                             variationname(v) + " has no measures in this style and is left out");
            }
            for (size_t b = 0; b < grid.size() && !toolong; ++b) {
                addbar(grid[b].length, grid[b].numerator, grid[b].denominator);
                if (b < section.bars.size())
                    laychords(section.bars[b], plan.bars.back(), inforce, started, plan.chords);
            }
            if (section.bars.size() > grid.size()) {
                std::vector<ChartBar> rest(section.bars.begin() + static_cast<long>(grid.size()), section.bars.end());
                if (isending(v)) {
                    messages.add(MessageList::Kind::info, {},
                                 std::to_string(rest.size()) + " bar(s) after the end of " + variationname(v) +
                                     " are left out");
                } else if (!queue.empty() && ismain(queue.front().variation)) {
                    queue.front().bars.insert(queue.front().bars.begin(), rest.begin(), rest.end());
                } else {
                    queue.push_front(ChartSection{main, std::move(rest), section.line, section.column});
                }
            }
        }
        if (planned.bars > 0) plan.sections.push_back(planned);
        if (isending(v) && planned.bars > 0) {
            if (!queue.empty())
                messages.add(MessageList::Kind::info, {},
                             "the sections after " + variationname(v) + " are left out: the song ends there");
            break;
        }
    }
    plan.length = tick;
    if (toolong) {
        messages.add("the song would be longer than " + std::to_string(maxbars) + " bars");
        return false;
    }
    if (plan.sections.empty()) {
        messages.add("nothing to play: the chart's sections have no measures in this style");
        return false;
    }
    return true;
}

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
