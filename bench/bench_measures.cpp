// Packing a variant file with many time signatures: every event's measure is looked up among the
// signatures, so the cost of loading the file must grow with its events (signatures included), not
// with events times signatures. The figures of google-benchmark's complexity fit say which it is.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "midi/MidiWriter.h"
#include "style/StyleBuilder.h"

namespace {

// A variant file: `signatures` time signatures at the start (the variant stays one bar long) and
// 400 drum notes.
std::string signaturefile(int64_t signatures) {
    const std::string path = std::string(BENCH_TMP_DIR) + "/signatures" + std::to_string(signatures) + ".mid";
    if (std::filesystem::exists(path)) return path;
    MidiWriter w(path.c_str());
    w.writeheader(1, 0, 192);
    w.newtrack();
    for (int64_t i = 0; i < signatures; ++i) w.timesignature(4, 4, 24, 8);
    for (int n = 0; n < 400; ++n) {
        w.addtime(n == 0 ? 0 : 1);
        w.noteon(9, 36 + n % 8, 100);
        w.addtime(1);
        w.noteoff(9, 36 + n % 8, 0);
    }
    w.endtrack();
    w.finish();
    return path;
}

void BM_LoadVariantWithSignatures(benchmark::State& state) {
    const std::string path = signaturefile(state.range(0));
    for (auto _ : state) {
        StyleBuilder builder;
        benchmark::DoNotOptimize(builder.loadvariant(path, 0, 0, "i3"));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadVariantWithSignatures)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
