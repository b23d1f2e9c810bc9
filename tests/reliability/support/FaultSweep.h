#pragma once
// Drives one program run through every fault point of the file layer: run n makes the n-th file
// operation fail, for n = 1, 2, ... until a run no longer reaches its fault. After each run the folder
// is judged against the folder before and after a clean run.
#include <string>
#include <vector>

#include "support/InProcess.h"

struct FaultScenario {
    ProgramMain program = nullptr;
    std::string name;               // argv[0]
    std::vector<std::string> args;  // the command line after argv[0]
    std::string workdir;
    Snapshot before;  // the folder at the start of every run
    // Names the messages may use for a fault on a file: a fault on the backup may be told as a
    // failed backup of the style file, for instance. Every file also answers to its own name.
    std::vector<std::pair<std::string, std::string>> aliases;
    // Output files the program deletes before it writes them anew: a failed run may leave them absent.
    std::vector<std::string> removable;
    // Files a successful run leaves for reference only (the work copy): a fault may cost them.
    std::vector<std::string> leftovers;
    // The status every failed run must end with; -1 takes any failure status.
    int failurestatus = -1;
    // All or nothing: after a failed run every file is as before, not just each file old or new.
    bool unchangedonfailure = false;
};

struct FaultSweepResult {
    int clean = -1;                     // exit status of the clean run
    Snapshot success;                   // the folder after the clean run
    long points = 0;                    // fault points driven
    long failures = 0;                  // runs that ended with a failure status
    std::vector<std::string> problems;  // one line per broken promise, empty when all held
};

// persist: from the n-th operation on every operation fails (a disk gone bad) instead of the n-th only;
// files under temporary names may then stay behind, files under their own names still must not be
// half-written.
FaultSweepResult sweepfaults(const FaultScenario& scenario, bool persist);
