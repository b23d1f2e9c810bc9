#pragma once
// Runs one of the console programs as a child process in a given working directory and keeps what it
// printed on each stream, so tests see exactly what a user sees.
#include <string>
#include <vector>

struct ProgramRun {
    int status = -1;  // exit status, -1 when the program did not end normally
    std::string out;  // standard output
    std::string err;  // standard error
};

// program: a name in the build's program folder (outwove, inwove, makeinit, makedemo).
ProgramRun runprogram(const std::string& program, const std::vector<std::string>& args, const std::string& workdir);

// A fresh, empty folder below the running test case's own one.
std::string scratchdir(const std::string& name);

std::string readfile(const std::string& path);
bool writefile(const std::string& path, const std::string& bytes);
bool fileexists(const std::string& path);
