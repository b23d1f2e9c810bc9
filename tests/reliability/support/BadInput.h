#pragma once
// Runs of the programs over damaged inputs, judged by the promise every run keeps: it ends with
// success or with a failure status and a message that names the file, and leaves no file behind
// under a temporary name. (A sanitizer report ends the test process itself.)
#include <string>

#include "support/InProcess.h"

// The folders and clean results the runs are compared with.
struct BadInputBench {
    std::string dir;
    std::string cleanstyle;    // the valid style file the damaged ones are made from
    std::string cleanvariant;  // the valid variant file d_f12.mid
    int dataslot = 3;          // the slot of cleanstyle that holds the two variants
};

BadInputBench makebench(const std::string& name);

// outwove over `style` (written as style.sty) for one slot; empty when the promise held, else why not.
std::string extractdamaged(const BadInputBench& bench, const std::string& style, int slot);
// inwove of d_f12.mid = `variant` into slot 1 of a valid existing style.sty, which must keep its bytes
// when the run fails.
std::string packdamaged(const BadInputBench& bench, const std::string& variant);
