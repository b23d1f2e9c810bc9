#pragma once
// prepwove as the cli tests run it: its progress texts (each ending in a carriage return) are taken off
// the standard error stream, so that the messages remain.
#include <cstddef>
#include <string>
#include <vector>

#include "support/ProgramRun.h"

inline ProgramRun prepwove(const std::vector<std::string>& args, const std::string& dir) {
    ProgramRun run = runprogram("prepwove", args, dir);
    std::string messages;
    for (std::size_t start = 0; start < run.err.size();) {
        std::size_t end = run.err.find('\n', start);
        end = end == std::string::npos ? run.err.size() : end + 1;
        const std::string line = run.err.substr(start, end - start);
        const std::size_t cr = line.rfind('\r');
        messages += cr == std::string::npos ? line : line.substr(cr + 1);
        start = end;
    }
    run.err = messages;
    return run;
}
