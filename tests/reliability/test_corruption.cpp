// Single-byte changes of a small valid style file through outwove and of a small variant file through
// inwove, several values per offset: each run ends with success or a message naming the file, and
// loses nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "keyboard/ResourcePath.h"
#include "support/BadInput.h"

namespace {

// Values written over a byte: the extremes and a flipped top bit (a data byte turned status byte and
// back, a length or count far off).
std::vector<uint8_t> changes(uint8_t original) {
    std::vector<uint8_t> values;
    for (uint8_t v : {uint8_t(0x00), uint8_t(0xFF), uint8_t(original ^ 0x80)})
        if (v != original && std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
    return values;
}

// Offsets of the style file changed: every byte of the file head and directories, every other byte
// of the track data of the slot that holds the variants, every 7th of its header (mostly plain
// settings values) and every 29th of the empty slots, which no run here reads: a full sweep would
// take minutes under the sanitizers.
bool sampled(size_t offset, size_t slotstart, size_t datastart) {
    constexpr size_t filehead = 96;
    constexpr size_t datastride = 2;
    constexpr size_t headerstride = 7;
    constexpr size_t otherstride = 29;
    if (offset < filehead) return true;
    if (offset >= datastart) return offset % datastride == 0;
    if (offset >= slotstart) return offset % headerstride == 0;
    return offset % otherstride == 0;
}

class Corruption : public ::testing::Test {
protected:
    void SetUp() override { setresourcepath(std::string(BIN_DIR) + "/outwove"); }
    void TearDown() override { setresourcepath(""); }
};

TEST_F(Corruption, SingleByteChangesOfAStyleFile) {
    const BadInputBench bench = makebench("corrupt_style");
    const std::string& style = bench.cleanstyle;
    // Slots 0 to 2 are empty 1168-byte styles after the 96-byte head; the data slot follows them.
    const size_t slotstart = 96 + 3 * 1168;
    const size_t datastart = slotstart + 1168;
    long runs = 0, failures = 0;
    for (size_t offset = 0; offset < style.size() && failures <= 5; ++offset) {
        if (!sampled(offset, slotstart, datastart)) continue;
        for (uint8_t value : changes(uint8_t(style[offset]))) {
            std::string damaged = style;
            damaged[offset] = char(value);
            ++runs;
            const std::string problem = extractdamaged(bench, damaged, bench.dataslot);
            if (!problem.empty()) {
                ++failures;
                ADD_FAILURE() << "byte " << offset << " set to " << int(value) << ":" << problem;
            }
        }
    }
    RecordProperty("corruptions", std::to_string(runs));
}

TEST_F(Corruption, SingleByteChangesOfAVariantFile) {
    const BadInputBench bench = makebench("corrupt_variant");
    const std::string& variant = bench.cleanvariant;
    long runs = 0, failures = 0;
    // Every byte of the file head and the first track's start, every other one after them.
    constexpr size_t densehead = 64;
    for (size_t offset = 0; offset < variant.size() && failures <= 5; ++offset) {
        if (offset >= densehead && offset % 2 != 0) continue;
        for (uint8_t value : changes(uint8_t(variant[offset]))) {
            std::string damaged = variant;
            damaged[offset] = char(value);
            ++runs;
            const std::string problem = packdamaged(bench, damaged);
            if (!problem.empty()) {
                ++failures;
                ADD_FAILURE() << "byte " << offset << " set to " << int(value) << ":" << problem;
            }
        }
    }
    RecordProperty("corruptions", std::to_string(runs));
}

}  // namespace
