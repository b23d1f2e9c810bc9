/*
 * Holds blocks of 4-byte events and finds a measure by scanning from the start of a block. When
 * the wanted measure is a reference, findin() calls itself on the pattern, with a flag that stops
 * a second step. The location returned points into the track or pattern, so that block must
 * outlive it.
 */
#include "style/EventBlock.h"

#include "style/StyleCursor.h"

namespace {

// A pattern measure that is itself a reference has no resolution: patterns cannot nest.
MeasureLocation findin(const EventBlock& block, int m, std::span<const Pattern> patterns, bool inpattern) {
    if (!block.hasdata() || m < 0) return {};
    int i = 0;  // measure events passed so far
    int n = 0;  // position inside the current pattern run
    for (size_t k = 0; k < block.eventcount(); ++k) {
        StyleEvent e = block.event(k);
        if (e.isend()) return {};
        if (!e.ismeasure()) continue;
        if (!e.isreference()) {
            if (i == m) return {&block, k};
            ++i;
            continue;
        }
        // A run start restarts the count, and later references continue it. For an inline measure,
        // a run start and one more reference, m = 2 arrives with n = 1 and yields the pattern's
        // measure 1.
        if (e.referencekind() == StyleEvent::runstart) n = 0;
        if (i == m) {
            if (inpattern) return {};
            size_t p = static_cast<size_t>(e.pattern());
            if (p >= static_cast<size_t>(stylepatterns) || p >= patterns.size()) return {};
            return findin(patterns[p], n, patterns, true);
        }
        ++n;
        ++i;
    }
    return {};
}

}  // namespace

bool EventBlock::load(StyleCursor& cursor, size_t count) {
    data_.clear();
    const uint8_t* p = cursor.take(count);
    // A null pointer is a success only when no bytes were wanted and the cursor has not failed.
    if (!p) return count == 0 && !cursor.failed();
    data_.assign(p, p + count);
    return true;
}

void EventBlock::clear() {
    meter_ = defaultmetercode;
    measures_ = 0;
    data_.clear();
    data_.shrink_to_fit();
}

StyleEvent EventBlock::event(size_t index) const {
    // An index out of range gives a default event instead of reading beyond the data.
    if (index >= eventcount()) return {};
    return StyleEvent(data_.data() + 4 * index);
}

size_t EventBlock::measureend(size_t measureevent) const {
    size_t k = measureevent + 1;
    while (k < eventcount()) {
        StyleEvent e = event(k);
        if (e.ismeasure() || e.isend()) break;
        ++k;
    }
    return k < eventcount() ? k : eventcount();
}

MeasureLocation findmeasure(const EventBlock& track, int m, std::span<const Pattern> patterns) {
    return findin(track, m, patterns, false);
}
