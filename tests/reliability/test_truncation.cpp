// Every prefix of a valid style file through outwove and of a valid variant file through inwove:
// each run ends with success or a message naming the file, and loses nothing.
#include <gtest/gtest.h>

#include <string>

#include "keyboard/ResourcePath.h"
#include "support/BadInput.h"

namespace {

class Truncation : public ::testing::Test {
protected:
    void SetUp() override { setresourcepath(std::string(BIN_DIR) + "/outwove"); }
    void TearDown() override { setresourcepath(""); }
};

TEST_F(Truncation, EveryPrefixOfAStyleFile) {
    const BadInputBench bench = makebench("truncated_style");
    const std::string& style = bench.cleanstyle;
    ASSERT_GT(style.size(), 4768u);
    long failures = 0;
    // The slot with the data, which every cut damages, and an empty slot before it.
    for (int slot : {bench.dataslot, 0}) {
        for (size_t length = 0; length <= style.size(); ++length) {
            const std::string problem = extractdamaged(bench, style.substr(0, length), slot);
            if (!problem.empty()) {
                ++failures;
                ADD_FAILURE() << "slot " << slot << ", first " << length << " bytes:" << problem;
            }
            if (failures > 5) return;
        }
    }
    RecordProperty("truncations", std::to_string(2 * (style.size() + 1)));
}

TEST_F(Truncation, EveryPrefixOfAVariantFile) {
    const BadInputBench bench = makebench("truncated_variant");
    const std::string& variant = bench.cleanvariant;
    ASSERT_GT(variant.size(), 14u);
    long failures = 0;
    for (size_t length = 0; length <= variant.size() && failures <= 5; ++length) {
        const std::string problem = packdamaged(bench, variant.substr(0, length));
        if (!problem.empty()) {
            ++failures;
            ADD_FAILURE() << "first " << length << " bytes:" << problem;
        }
    }
    RecordProperty("truncations", std::to_string(variant.size() + 1));
}

}  // namespace
