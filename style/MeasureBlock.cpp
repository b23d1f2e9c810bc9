#include "style/MeasureBlock.h"

#include <algorithm>

void MeasureBlock::grow() {
    data_.reserve(std::max(initialroom, 2 * data_.capacity()));
}

void MeasureBlock::copyfrom(const MeasureBlock& other) {
    data_ = other.data_;
    meter_ = other.meter_;
    hash_ = other.hash_;
}

void MeasureBlock::computehash() {
    hash_ = 0;
    if (data_.empty()) return;
    // Four bytes at a time: h * 7^4 + b0 * 7^3 + b1 * 7^2 + b2 * 7 + b3 is four steps of h * 7 + b
    // (all wrapping), without the four multiplications depending on each other.
    uint32_t h = 0;
    const uint8_t* b = data_.data();
    const size_t n = data_.size();
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
        h = h * 2401u + uint32_t(b[i]) * 343u + uint32_t(b[i + 1]) * 49u + uint32_t(b[i + 2]) * 7u + b[i + 3];
    for (; i < n; ++i) h = h * 7u + b[i];
    hash_ = h + length();
}
