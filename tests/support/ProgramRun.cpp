/*
 * Starts a program of the build as a child process with its standard output and error sent to two
 * files, then waits for it and hands back those texts with its exit status or signal. A started
 * program is carried as a process id and two file paths, and one wait ends it, reads both files
 * and removes them. Starting and waiting are separate steps, so several children can run at once.
 * The remaining functions give tests fresh folders and whole-file reading and writing.
 */
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// A file that cannot be opened gives an empty string, just like an empty file.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

StartedProgram startprogram(const std::string& program, const std::vector<std::string>& args,
                            const std::string& workdir, const std::string& tag, const ProgramLimits& limits) {
    StartedProgram started;
    const std::string binary = std::string(BIN_DIR) + "/" + program;
    // Outside the working folder, so that the program's own files are all a test finds there.
    started.outpath = workdir + "/../." + std::filesystem::path(workdir).filename().string() + tag + ".stdout";
    // With the folder /t/run and the tag "a" this is /t/.runa.stderr. Programs running at once in
    // one folder need different tags, or they would write to the same files.
    started.errpath = workdir + "/../." + std::filesystem::path(workdir).filename().string() + tag + ".stderr";
    const pid_t child = fork();
    // The pid stays -1, which waitprogram takes as nothing to wait for.
    if (child < 0) return started;
    if (child == 0) {
        // Opened before chdir, so that a relative path still counts from the parent's folder.
        const int out = open(started.outpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(started.errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0 || chdir(workdir.c_str()) != 0) _exit(127);
        if (limits.filesize >= 0) {
            // Soft and hard limit are equal, and both survive execv. The two output files are
            // regular files, so they fall under the limit as well.
            const struct rlimit limit = {static_cast<rlim_t>(limits.filesize), static_cast<rlim_t>(limits.filesize)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        // The program must cope with the default action of every signal, as a user's shell gives it.
        std::signal(SIGXFSZ, SIG_DFL);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(binary.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // Reached only when execv fails. _exit leaves out the exit handlers and stream buffers
        // copied from the test process.
        _exit(127);
    }
    started.pid = child;
    return started;
}

ProgramRun waitprogram(StartedProgram& started) {
    ProgramRun run;
    if (started.pid < 0) return run;
    int status = 0;
    // After a death by signal the status stays -1 and only the signal is set.
    if (waitpid(started.pid, &status, 0) == started.pid) {
        if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    }
    // A second call now returns at once with the default result.
    started.pid = -1;
    run.out = slurp(started.outpath);
    run.err = slurp(started.errpath);
    std::filesystem::remove(started.outpath);
    std::filesystem::remove(started.errpath);
    return run;
}

ProgramRun runprogram(const std::string& program, const std::vector<std::string>& args, const std::string& workdir,
                      const ProgramLimits& limits) {
    StartedProgram started = startprogram(program, args, workdir, "", limits);
    return waitprogram(started);
}

std::string scratchdir(const std::string& name) {
    // CTest runs every test case as a process of its own, in parallel: each case gets its own folder.
    std::filesystem::path dir = std::filesystem::path(TEST_TMP_ROOT) / program_invocation_short_name;
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info())
        dir /= std::string(test->test_suite_name()) + "." + test->name();
    dir /= name;
    // Asking for the same name twice in one test case empties the folder handed out first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::string readfile(const std::string& path) {
    return slurp(path);
}

bool writefile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool fileexists(const std::string& path) {
    return std::filesystem::exists(path);
}

std::string resource(const std::string& name) {
    return std::string(RESOURCE_DIR) + "/" + name;
}
