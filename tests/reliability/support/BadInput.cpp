/*
 * Runs outwove and inwove over damaged files and reports what went wrong as text, empty when
 * nothing did. A bench first supplies a clean style file and a clean variant; each run then
 * empties the bench folder, writes its inputs and judges a snapshot taken afterwards. The runs
 * share that folder, so two on the same bench must not overlap.
 */
#include "support/BadInput.h"

#include <filesystem>

#include "cli/InwoveMain.h"
#include "cli/OutwoveMain.h"
#include "style/StyleWriter.h"
#include "support/SmallSet.h"
#include "support/TextChecks.h"

namespace {

std::string strays(const Snapshot& files) {
    std::string found;
    for (const auto& f : files)
        if (istemporary(f.first)) found += " " + f.first;
    return found.empty() ? found : "temporary files left:" + found;
}

void clear(const std::string& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(entry.path());
}

}  // namespace

BadInputBench makebench(const std::string& name) {
    BadInputBench bench;
    bench.dir = scratchdir(name);
    // Each result is read into memory straight away, since the folder is emptied at the end and
    // every run writes its inputs again from these strings.
    writesmallset(bench.dir, bench.dataslot);
    bench.cleanstyle = readfile(bench.dir + "/small.sty");
    writesmallset(bench.dir);
    bench.cleanvariant = readfile(bench.dir + "/d_f12.mid");
    clear(bench.dir);
    return bench;
}

std::string extractdamaged(const BadInputBench& bench, const std::string& style, int slot) {
    clear(bench.dir);
    writefile(bench.dir + "/style.sty", style);
    const ProgramRun run =
        runinprocess(outwovemain, "outwove", {"-o", "v_", "style.sty", std::to_string(slot)}, bench.dir);
    const Snapshot after = snapshot(bench.dir);
    std::string problem = strays(after);
    if (after.at("style.sty") != style) problem += " the style file was changed;";
    // Success on a damaged style is acceptable; only a failure has to name the file, on either
    // output stream.
    if (run.status != 0 && (run.out + run.err).find("style.sty") == std::string::npos)
        problem += " failed without naming the style file: " + run.out + run.err;
    // An output that is empty or shorter than four bytes fails this comparison too.
    for (const auto& [name, bytes] : after)
        if (name != "style.sty" && bytes.compare(0, 4, "MThd") != 0) problem += " " + name + " is no MIDI file;";
    return problem;
}

std::string packdamaged(const BadInputBench& bench, const std::string& variant) {
    clear(bench.dir);
    writefile(bench.dir + "/style.sty", bench.cleanstyle);
    writefile(bench.dir + "/d_f12.mid", variant);
    const ProgramRun run = runinprocess(inwovemain, "inwove", {"-i", "d_", "style.sty", "1"}, bench.dir);
    const Snapshot after = snapshot(bench.dir);
    std::string problem = strays(after);
    if (run.status != 0) {
        if (after.at("style.sty") != bench.cleanstyle) problem += " a failed run changed the style file;";
        if ((run.out + run.err).find("d_f12.mid") == std::string::npos)
            problem += " failed without naming the variant file: " + run.out + run.err;
    } else {
        // A damaged variant may still be packed, but then slot 1 of the result has to open as a
        // style.
        StyleWriter check;
        if (!check.openstyle(bench.dir + "/style.sty", 1))
            problem += " reported success but wrote no valid style file;";
    }
    return problem;
}
