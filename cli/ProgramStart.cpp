#include "cli/ProgramStart.h"

#include <csignal>

#include "keyboard/DataFolder.h"
#include "keyboard/ResourcePath.h"

void startconsoleprogram(int argc, char** argv) {
    setresourcepath(datafolder(executablepath(argc > 0 ? argv[0] : "")));
    std::signal(SIGXFSZ, SIG_IGN);
}
