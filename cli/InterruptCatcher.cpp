/*
 * Installs one handler for both signals and puts the previous ones back on destruction; the flag
 * it sets is shared by the whole process.
 */
#include "cli/InterruptCatcher.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> caught{false};

void oninterrupt(int) {
    caught = true;
}

}  // namespace

InterruptCatcher::InterruptCatcher()
    : previousint_(std::signal(SIGINT, oninterrupt)), previousterm_(std::signal(SIGTERM, oninterrupt)) {
    caught = false;
}

InterruptCatcher::~InterruptCatcher() {
    std::signal(SIGINT, previousint_);
    std::signal(SIGTERM, previousterm_);
}

bool InterruptCatcher::interrupted() {
    return caught.load();
}
