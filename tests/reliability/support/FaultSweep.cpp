#include "support/FaultSweep.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "base/FileOps.h"

namespace {

// The name the program knows a file by: a temporary name beside a target (the target's name, a dot,
// a random part and ".tmp") stands for the target, also a temporary beside a temporary.
std::string shownname(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    for (std::size_t at; (at = name.rfind(".tmp")) != std::string::npos && at + 4 == name.size();) {
        name.erase(at);
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos) name.erase(dot);
    }
    return name;
}

bool iskeyboarddescription(const std::string& name) {
    return name.rfind("krg", 0) == 0 && name.size() > 2 && name.compare(name.size() - 2, 2, ".p") == 0;
}

// What the folder may hold after a run, file by file: its bytes from before or from the clean run,
// or no file when one of the two had none.
void judgefiles(const Snapshot& before, const Snapshot& success, const Snapshot& after, bool persist,
                const std::vector<std::string>& removable, const std::string& where,
                std::vector<std::string>& problems) {
    std::set<std::string> names;
    for (const auto& f : before) names.insert(f.first);
    for (const auto& f : success) names.insert(f.first);
    for (const auto& f : after) names.insert(f.first);
    for (const std::string& name : names) {
        const auto b = before.find(name);
        const auto s = success.find(name);
        const auto a = after.find(name);
        if (b == before.end() && s == success.end()) {
            if (!persist) problems.push_back(where + ": stray file " + name);
            continue;
        }
        if (a == after.end()) {
            const bool mayvanish = std::find(removable.begin(), removable.end(), name) != removable.end();
            if (b != before.end() && s != success.end() && !mayvanish)
                problems.push_back(where + ": " + name + " is gone");
            continue;
        }
        const bool asbefore = b != before.end() && a->second == b->second;
        const bool assuccess = s != success.end() && a->second == s->second;
        if (!asbefore && !assuccess)
            problems.push_back(where + ": " + name + " holds neither its previous nor its new bytes (" +
                               std::to_string(a->second.size()) + " bytes)");
    }
}

}  // namespace

FaultSweepResult sweepfaults(const FaultScenario& scenario, bool persist) {
    FaultSweepResult result;
    restore(scenario.workdir, scenario.before);
    FileOps::disarm();
    const ProgramRun clean = runinprocess(scenario.program, scenario.name, scenario.args, scenario.workdir);
    result.clean = clean.status;
    result.success = snapshot(scenario.workdir);
    if (clean.status != 0) {
        result.problems.push_back("the clean run failed: " + clean.out + clean.err);
        return result;
    }
    for (long n = 1;; ++n) {
        restore(scenario.workdir, scenario.before);
        FileOps::failat(n, FileOps::allops, persist);
        const ProgramRun run = runinprocess(scenario.program, scenario.name, scenario.args, scenario.workdir);
        const bool fired = FileOps::fired();
        const std::string path = FileOps::firedpath();
        FileOps::disarm();
        if (!fired) break;
        ++result.points;
        const Snapshot after = snapshot(scenario.workdir);
        const std::string name = shownname(path);
        const std::string where = "fault " + std::to_string(n) + " on " + (name.empty() ? "?" : name);
        if (run.status == 0) {
            // A keyboard description that cannot be read is a missing one: the programs go on with
            // their fallback programs, so the files differ but are whole.
            if (iskeyboarddescription(name)) {
                std::set<std::string> expected, found;
                for (const auto& f : result.success) expected.insert(f.first);
                for (const auto& f : after) found.insert(f.first);
                if (found != expected) result.problems.push_back(where + ": the fallback run left other files");
                continue;
            }
            if (after != result.success)
                judgefiles(result.success, result.success, after, persist, scenario.leftovers,
                           where + " (reported success)", result.problems);
            continue;
        }
        ++result.failures;
        if (scenario.failurestatus >= 0 && run.status != scenario.failurestatus)
            result.problems.push_back(where + ": the run failed with status " + std::to_string(run.status) +
                                      " instead of " + std::to_string(scenario.failurestatus));
        judgefiles(scenario.before, result.success, after, persist, scenario.removable, where, result.problems);
        if (scenario.unchangedonfailure && after != scenario.before)
            result.problems.push_back(where + ": the folder changed although the run failed: " + run.err);
        const std::string text = run.out + run.err;
        bool named = !name.empty() && text.find(name) != std::string::npos;
        for (const auto& [file, alias] : scenario.aliases)
            if (file == name && text.find(alias) != std::string::npos) named = true;
        // On a disk gone bad the first failure may hit a file that does not matter (a missing variant
        // file, a description with a fallback); the run then fails on a later one, which it names.
        if (persist && !named) {
            for (const Snapshot* files : {&scenario.before, static_cast<const Snapshot*>(&result.success)})
                for (const auto& f : *files)
                    if (text.find(f.first) != std::string::npos) named = true;
        }
        if (!named) result.problems.push_back(where + ": the messages do not name the file: " + text);
    }
    restore(scenario.workdir, scenario.before);
    return result;
}
