#pragma once
// The maximal style of the benchmarks: 36 variants of 6 parts each (216 lists) built from a few distinct
// measures that repeat in changing orders, so the pattern search has many repeats to find and the
// packed style comes near the format's 64 KB at scale 4. Generated as variant files and packed by the
// inwove of the build; the programs of the build are found through bin().

#include <cstdint>
#include <string>

// A program of the build's bin/.
std::string bin(const char* program);

struct Style {
    std::string dir;
    std::string sty;       // the packed style
    std::string variants;  // prefix of its 36 variant files (as generated)
    int64_t bytes = 0;
    bool ok = false;
};

// Generates the variant files of a style at the given scale in BENCH_TMP_DIR/<name><scale> and packs
// them with inwove.
Style makestyle(int scale, const std::string& name);

// The measures of variation `variation` at the given scale: mains are longer than fills.
int measuresof(int variation, int scale);
