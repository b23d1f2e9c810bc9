// What every console program does alike, as scripts rely on it: --help and --version answered on the
// standard output with status 0, "--" as the end of the options, and progress lines that end in a
// carriage return only on a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/ProgramVersion.h"
#include "support/ProgramRun.h"

namespace {

const char* const programs[] = {"outwove", "inwove", "prepwove", "styleinfo", "playwove"};

// The program run with its standard error stream on a terminal of its own; what it wrote there.
std::string stderronterminal(const std::string& program, const std::vector<std::string>& args, const std::string& dir) {
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        // Only the standard error stream stays on the terminal.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        if (chdir(dir.c_str()) != 0) _exit(127);
        const std::string path = std::string(BIN_DIR) + "/" + program;
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    std::string text;
    if (pid < 0) return text;
    char buffer[4096];
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(terminal);
    int status = 0;
    waitpid(pid, &status, 0);
    return text;
}

}  // namespace

TEST(Conventions, EveryProgramAnswersHelpAndVersionOnTheStandardOutput) {
    const std::string dir = scratchdir("standard");
    const std::string version = std::string(" (velmora) ") + programversion + "\n";
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        // Wherever they stand among the options, and before anything else is looked at.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--help"}, std::vector<std::string>{"-midi", "gm", "--help", "none.sty"}}) {
            const ProgramRun help = runprogram(program, args, dir);
            EXPECT_EQ(help.status, 0);
            EXPECT_EQ(help.out.rfind(std::string("usage: ") + program, 0), 0u) << help.out;
            EXPECT_EQ(help.err, "");
        }
        const ProgramRun run = runprogram(program, {"--version"}, dir);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), program + version) << run.out;
        EXPECT_NE(run.out.find("GPL-3.0-or-later"), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(std::filesystem::is_empty(dir)) << "a file was written";
    }
}

TEST(Conventions, DoubleDashEndsTheOptionsOfPrepwove) {
    const std::string dir = scratchdir("dashprefix");
    ASSERT_EQ(runprogram("outwove", {"-o", "-d_", std::string(RESOURCE_DIR) + "/demo.sty"}, dir).status, 0);
    const ProgramRun checked = runprogram("prepwove", {"-lang", "en", "--", "-d_", "check"}, dir);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    EXPECT_EQ(checked.out, "All files look ok, can't complain.\n");
    // Without it the prefix is an unknown option, as before.
    const ProgramRun refused = runprogram("prepwove", {"-lang", "en", "-d_", "check"}, dir);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "unknown option -d_\n");
    // "--help" after "--" is a prefix, no request for the usage.
    const ProgramRun prefix = runprogram("prepwove", {"-lang", "en", "--", "--help", "check"}, dir);
    EXPECT_EQ(prefix.status, 2);
    EXPECT_EQ(prefix.out, "");
}

TEST(Conventions, PrepwoveShowsProgressOnlyOnATerminal) {
    const std::string dir = scratchdir("progress");
    ASSERT_EQ(runprogram("outwove", {"-o", "d_", std::string(RESOURCE_DIR) + "/demo.sty"}, dir).status, 0);
    // Into a log: the results and nothing else.
    const ProgramRun logged = runprogram("prepwove", {"-lang", "en", "d_", "tempo", "120"}, dir);
    EXPECT_EQ(logged.status, 0) << logged.err;
    EXPECT_EQ(logged.err, "");
    EXPECT_NE(logged.out.find("36 files changed"), std::string::npos) << logged.out;
    // On a terminal: the file at work, overwritten by the next.
    const std::string shown = stderronterminal("prepwove", {"-lang", "en", "d_", "tempo", "110"}, dir);
    EXPECT_NE(shown.find("d_v11.mid"), std::string::npos) << shown;
    EXPECT_NE(shown.find('\r'), std::string::npos) << shown;
}
