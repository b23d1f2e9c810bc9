#pragma once
// How the benchmarks time their cases: in interleaved rounds. Every case of a table runs once per round,
// next to the cases it is compared with, so that the machine speeding up or slowing down during the run
// moves both sides of a ratio; a ratio is taken within each round, and the figures are the median over
// the rounds with their spread. Programs are started directly (posix_spawn, no shell) and timed from
// the spawn to their exit.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

// The median of values over the rounds, with the middle half (quartiles) and the whole range.
struct Spread {
    double median = 0;
    double q1 = 0;
    double q3 = 0;
    double low = 0;
    double high = 0;
    bool valid = false;
};

inline Spread spreadof(std::vector<double> values) {
    Spread s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    // Linear interpolation between the ranks, as the usual quartile definition.
    auto at = [&values](double fraction) {
        const double rank = fraction * double(values.size() - 1);
        const size_t below = size_t(rank);
        const size_t above = std::min(below + 1, values.size() - 1);
        return values[below] + (values[above] - values[below]) * (rank - double(below));
    };
    s.median = at(0.5);
    s.q1 = at(0.25);
    s.q3 = at(0.75);
    s.low = values.front();
    s.high = values.back();
    s.valid = true;
    return s;
}

inline double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs work again and again for at least minseconds (and at least once); the seconds of one run.
template <class Work>
double secondsperrun(Work&& work, double minseconds) {
    const double start = seconds();
    long runs = 0;
    double now = start;
    do {
        work();
        ++runs;
        now = seconds();
    } while (now - start < minseconds);
    return (now - start) / double(runs);
}

struct SpawnResult {
    bool ok = false;     // started and exited with status 0
    double seconds = 0;  // from the spawn to the exit
    std::string output;  // the standard output, when asked for
    long maxrsskb = 0;   // the program's peak resident memory, KiB
};

// Starts program with args directly (argv[0] is the program), in folder dir when not empty, with the
// standard input from /dev/null, standard error to /dev/null and the standard output to /dev/null or,
// with capture, into the result.
inline SpawnResult spawnprogram(const std::string& program, const std::vector<std::string>& args,
                                const std::string& dir = "", bool capture = false) {
    SpawnResult result;
    std::vector<char*> argv;
    std::string name = program;
    argv.push_back(name.data());
    std::vector<std::string> copies(args);
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipefd[2] = {-1, -1};
    if (capture && pipe(pipefd) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (capture) {
        posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipefd[0]);
        posix_spawn_file_actions_addclose(&actions, pipefd[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());

    pid_t pid = -1;
    const double start = seconds();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (capture) {
        close(pipefd[1]);
        if (spawned == 0) {
            char piece[4096];
            for (ssize_t got; (got = read(pipefd[0], piece, sizeof piece)) > 0;)
                result.output.append(piece, size_t(got));
        }
        close(pipefd[0]);
    }
    if (spawned != 0) return result;
    int status = 0;
    struct rusage usage {};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) return result;
    }
    result.maxrsskb = usage.ru_maxrss;
    result.seconds = seconds() - start;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

// "1.23 [1.10-1.30]": the median and the range of the middle half.
inline std::string spreadtext(const Spread& s, const char* format = "%.2f") {
    if (!s.valid) return "-";
    char median[32], low[32], high[32];
    std::snprintf(median, sizeof median, format, s.median);
    std::snprintf(low, sizeof low, format, s.q1);
    std::snprintf(high, sizeof high, format, s.q3);
    return std::string(median) + " [" + low + "-" + high + "]";
}

// "1.05-1.41": the whole range.
inline std::string rangetext(const Spread& s, const char* format = "%.2f") {
    if (!s.valid) return "-";
    char low[32], high[32];
    std::snprintf(low, sizeof low, format, s.low);
    std::snprintf(high, sizeof high, format, s.high);
    return std::string(low) + "-" + high;
}
