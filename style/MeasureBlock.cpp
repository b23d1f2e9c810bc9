#include "style/MeasureBlock.h"

void MeasureBlock::append(const StyleEvent& event) {
    data_.insert(data_.end(), event.bytes().begin(), event.bytes().end());
}

void MeasureBlock::copyfrom(const MeasureBlock& other) {
    data_ = other.data_;
    meter_ = other.meter_;
    hash_ = other.hash_;
}

void MeasureBlock::computehash() {
    hash_ = 0;
    if (data_.empty()) return;
    for (uint8_t b : data_) hash_ = hash_ * 7u + b;
    hash_ += length();
}
