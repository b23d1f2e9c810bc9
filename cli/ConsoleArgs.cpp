/*
 * Steps through a copy of argv with one forward-moving index, which starts at 1 and so passes over
 * the program name.
 */
#include "cli/ConsoleArgs.h"

#include <cstring>

ConsoleArgs::ConsoleArgs(int argc, char** argv) : args_(argv, argv + argc) {}

bool ConsoleArgs::atoption() const {
    return !atend() && option(args_[index_]);
}

bool ConsoleArgs::skipoptionsend() {
    // A second "--" is left in place as an ordinary argument.
    if (!optionsended_ && !atend() && args_[index_] == "--") {
        ++index_;
        optionsended_ = true;
    }
    return optionsended_;
}

bool ConsoleArgs::value(std::string& out) {
    if (atend()) return false;
    out = args_[index_++];
    return true;
}

bool ConsoleArgs::is(const std::string& arg, const char* option) {
    // "--output" does not match "-o", since its first two characters are "--".
    return arg.size() >= 2 && std::strncmp(arg.c_str(), option, 2) == 0;
}
