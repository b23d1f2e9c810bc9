#pragma once
// The 4-byte track events of one measure of a track or pattern while a style is built, in the
// order they were stored, with what the pattern search needs to know about them. Owns its bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "style/StyleEvent.h"
#include "vocabulary/StyleVocabulary.h"

class MeasureBlock {
public:
    void append(const StyleEvent& event) {
        // Inline, as it runs once per stored event; a block starts with room for a few events
        // rather than growing four bytes at a time.
        if (data_.capacity() - data_.size() < event.bytes().size()) grow();
        data_.insert(data_.end(), event.bytes().begin(), event.bytes().end());
    }
    // Takes over another block's data, meter, hash and length (not its pattern reference).
    void copyfrom(const MeasureBlock& other);

    uint32_t length() const { return static_cast<uint32_t>(data_.size()); }
    bool isempty() const { return data_.empty(); }
    const std::vector<uint8_t>& data() const { return data_; }
    // The measure is a reference into a pattern and writes no events of its own.
    bool refersto() const { return pattern_ >= 0; }
    void clearreference() {
        pattern_ = -1;
        patternpos_ = 0;
    }

    // Checksum of the data: each byte folded in as hash x 7 + byte (wrapping), then the length
    // added; 0 for a block without data.
    void computehash();

    uint8_t meter_ = defaultmetercode;
    uint32_t hash_ = 0;
    int8_t pattern_ = -1;     // pattern 0..99 this measure refers to, -1 while it holds its own data
    uint8_t patternpos_ = 0;  // position of this measure inside that pattern

private:
    // Bytes a block has room for once its first event arrives.
    static constexpr size_t initialroom = 64;
    void grow();

    std::vector<uint8_t> data_;
};
