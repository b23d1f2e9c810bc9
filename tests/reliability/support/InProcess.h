#pragma once
// Runs a console program's main body inside the test process, in a given working folder, with what
// it prints on each stream captured; and snapshots of folders to compare what a run left behind.
#include <map>
#include <string>
#include <vector>

#include "support/ProgramRun.h"

using ProgramMain = int (*)(int, char**);

// program: outwovemain or inwovemain; name: its argv[0]. The resource path is the caller's to set.
ProgramRun runinprocess(ProgramMain program, const std::string& name, const std::vector<std::string>& args,
                        const std::string& workdir);

// Every regular file directly in dir, by name, with its bytes.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshot(const std::string& dir);

// Puts dir back to exactly the files of the snapshot (others are removed).
void restore(const std::string& dir, const Snapshot& files);
