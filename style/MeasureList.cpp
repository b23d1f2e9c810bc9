/*
 * Sizes and writes a list of measures as one run of events: a measure event each, followed by the
 * measure's own data unless it refers to a pattern, then one end event. serialsize must count
 * exactly what serialise appends, so the two change together.
 */
#include "style/MeasureList.h"

// Growing may move the blocks, so pointers obtained from block() before are no longer valid.
void MeasureList::growto(uint32_t n) {
    blocks_.resize(n);
}

void MeasureList::reset(uint32_t n) {
    // Without the clear, resize would keep the old contents of the first n measures.
    blocks_.clear();
    blocks_.resize(n);
}

uint32_t MeasureList::serialsize() const {
    if (blocks_.empty()) return 0;
    uint32_t size = 4;  // end event
    // Measures of 8 bytes, a reference and 0 bytes give 4 + 12 + 4 + 4 = 24.
    for (const MeasureBlock& b : blocks_) size += 4 + (b.refersto() ? 0 : b.length());
    return size;
}

uint32_t MeasureList::serialise(std::vector<uint8_t>& out) {
    const size_t before = out.size();
    for (uint32_t i = 0; i < blocks_.size(); ++i) {
        const MeasureBlock& b = blocks_[i];
        int kind = StyleEvent::inlinemeasure;
        // A run covering pattern positions 0, 1, 2 is written as runstart, runcontinued,
        // runcontinued.
        if (b.refersto()) kind = b.patternpos_ == 0 ? StyleEvent::runstart : StyleEvent::runcontinued;
        const StyleEvent measure =
            StyleEvent::makemeasure(static_cast<int>(i), b.refersto() ? b.pattern_ : 0, kind, b.meter_);
        out.insert(out.end(), measure.bytes().begin(), measure.bytes().end());
        if (!b.refersto()) out.insert(out.end(), b.data().begin(), b.data().end());
    }
    if (!blocks_.empty()) {
        const StyleEvent end = StyleEvent::makeend(static_cast<int>(count()));
        out.insert(out.end(), end.bytes().begin(), end.bytes().end());
    }
    // out may already hold other data, so only the growth is counted.
    byteswritten_ = static_cast<uint32_t>(out.size() - before);
    return byteswritten_;
}
