/*
 * Copies the command line into strings and walks it with one index that starts behind the program
 * name and only moves forward.
 */
#include "cli/ConsoleArgs.h"

#include <cstring>

ConsoleArgs::ConsoleArgs(int argc, char** argv) : args_(argv, argv + argc) {}

bool ConsoleArgs::atoption() const {
    return !atend() && isoption(args_[index_]);
}

bool ConsoleArgs::value(std::string& out) {
    if (atend()) return false;
    out = args_[index_++];
    return true;
}

bool ConsoleArgs::is(const std::string& arg, const char* option) {
    return arg.size() >= 2 && std::strncmp(arg.c_str(), option, 2) == 0;
}
