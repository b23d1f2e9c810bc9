// Another program at work on a style file: takes the file's lock, says "locked" on its standard
// output, and holds the lock until its standard input ends.
//
// usage: gui_lockholder STYLEFILE
#include <cstdio>

#include "base/FileLock.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    FileLock lock(argv[1]);
    if (!lock.acquire(FileLock::Mode::exclusive, 10)) return 1;
    std::puts("locked");
    std::fflush(stdout);
    while (std::getchar() != EOF) {}
    return 0;
}
