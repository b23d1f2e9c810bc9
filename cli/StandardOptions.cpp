#include "cli/StandardOptions.h"

#include <cstdio>
#include <string_view>

#include "base/VersionText.h"

bool answerstandardoption(int argc, char** argv, const char* program, void (*usage)()) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--") return false;
        if (arg == "--help") {
            usage();
            return true;
        }
        if (arg == "--version") {
            std::fputs(versiontext(program).c_str(), stdout);
            return true;
        }
    }
    return false;
}
