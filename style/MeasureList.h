#pragma once
// The measures of one style track or one pattern while a style is built. The list only grows:
// a measure once created stays, also when it holds no events.

#include <cstdint>
#include <vector>

#include "style/MeasureBlock.h"

class MeasureList {
public:
    uint32_t count() const { return static_cast<uint32_t>(blocks_.size()); }
    // Grows the list to at least n measures, every new one empty; never shrinks.
    void ensuremeasures(uint32_t n) {
        if (n > blocks_.size()) growto(n);
    }
    // Drops every measure and creates n empty ones (how a pattern list is refilled).
    void reset(uint32_t n);

    MeasureBlock* block(uint32_t m) { return m < blocks_.size() ? &blocks_[m] : nullptr; }
    const MeasureBlock* block(uint32_t m) const { return m < blocks_.size() ? &blocks_[m] : nullptr; }

    // Appends one event to measure m; false when the list has no measure m.
    bool addevent(uint32_t m, const StyleEvent& event) {
        if (m >= blocks_.size()) return false;
        blocks_[m].append(event);
        return true;
    }

    // Bytes the list takes in a style: a measure event per measure, the events of every measure
    // that holds its own, and the end event; 0 for a list without measures.
    uint32_t serialsize() const;
    // Appends those bytes to out; returns their number, also kept in byteswritten_.
    uint32_t serialise(std::vector<uint8_t>& out);

    uint32_t byteswritten_ = 0;

private:
    void growto(uint32_t n);

    std::vector<MeasureBlock> blocks_;
};
