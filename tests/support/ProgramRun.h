#pragma once
// Runs one of the console programs as a child process in a given working directory and keeps what it
// printed on each stream, so tests see exactly what a user sees.
#include <sys/types.h>

#include <string>
#include <vector>

struct ProgramRun {
    int status = -1;  // exit status, -1 when the program did not end normally
    int signal = 0;   // the signal that ended it, 0 when it ended normally
    std::string out;  // standard output
    std::string err;  // standard error
};

struct ProgramLimits {
    long filesize = -1;  // bytes a file of the program may grow to (ulimit -f), -1 for no limit
};

// program: a name in the build's program folder (outwove, inwove, makeinit, makedemo).
ProgramRun runprogram(const std::string& program, const std::vector<std::string>& args, const std::string& workdir,
                      const ProgramLimits& limits = {});

// A program started and not yet waited for, so that tests can run several at once. `tag` keeps the
// output files of programs started in one folder apart.
struct StartedProgram {
    pid_t pid = -1;
    std::string outpath;
    std::string errpath;
};
StartedProgram startprogram(const std::string& program, const std::vector<std::string>& args,
                            const std::string& workdir, const std::string& tag = "", const ProgramLimits& limits = {});
ProgramRun waitprogram(StartedProgram& started);

// A fresh, empty folder below the running test case's own one.
std::string scratchdir(const std::string& name);

std::string readfile(const std::string& path);
bool writefile(const std::string& path, const std::string& bytes);
bool fileexists(const std::string& path);
// A file of the built resource folder: the demo and initialisation styles, the keyboard descriptions.
std::string resource(const std::string& name);
