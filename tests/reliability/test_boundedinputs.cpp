// Inputs the editing tools and the style report read: only regular files, only of a size the file can
// have, refused at once with a message (each run is a process of its own, so a run that would hang on a
// FIFO or abort on a huge file shows as such); and a style file head that the reader and the writer
// judge alike.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "keyboard/ResourcePath.h"
#include "style/PackSlot.h"
#include "support/InProcess.h"

namespace fs = std::filesystem;

namespace {

// Bounds far beyond any refusal's time: a run still going then waits on its input.
constexpr auto patience = std::chrono::seconds(20);

// Runs the program; a run that does not end within `patience` is killed (and then ended by SIGKILL).
ProgramRun runbounded(const std::string& program, const std::vector<std::string>& args, const std::string& dir) {
    StartedProgram started = startprogram(program, args, dir);
    std::atomic<bool> ended{false};
    std::thread watchdog([&] {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!ended && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!ended) kill(started.pid, SIGKILL);
    });
    ProgramRun run = waitprogram(started);
    ended = true;
    watchdog.join();
    EXPECT_NE(run.signal, SIGKILL) << program << " hung on its input";
    return run;
}

class BoundedInputs : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratchdir("inputs");
        writefile(dir_ + "/demo.sty", readfile(std::string(RESOURCE_DIR) + "/demo.sty"));
        ASSERT_EQ(runprogram("outwove", {"-o", "p_", "demo.sty", "0"}, dir_).status, 0);
    }
    std::string dir_;
};

TEST_F(BoundedInputs, PreparationRefusesAVariantFileLargerThanAnyStyleTakes) {
    for (const std::uintmax_t size : {17ull << 20, 1ull << 30}) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        SetUp();
        // Sparse: costs no disk. Set aside while the folder is compared, so that it is not read.
        const std::string huge = dir_ + "/p_v12.mid";
        fs::resize_file(huge, size);
        fs::rename(huge, dir_ + "/../aside");
        const Snapshot before = snapshot(dir_);
        fs::rename(dir_ + "/../aside", huge);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"p_", "lengths", "-percent", "50"}, std::vector<std::string>{"p_", "check"}}) {
            const ProgramRun run = runbounded("prepwove", args, dir_);
            EXPECT_EQ(run.status, 2) << args[1] << run.err;
            EXPECT_NE(run.err.find("variant file p_v12.mid too large: " + std::to_string(size) +
                                   " bytes, a variant file may have 16 MiB at most"),
                      std::string::npos)
                << run.err;
        }
        EXPECT_EQ(fs::file_size(huge), size);
        fs::rename(huge, dir_ + "/../aside");
        EXPECT_EQ(snapshot(dir_), before);
        fs::rename(dir_ + "/../aside", huge);
        // Packing says the very same.
        const ProgramRun pack = runbounded("inwove", {"-i", "p_", "demo.sty", "1"}, dir_);
        EXPECT_NE(pack.out.find("variant file p_v12.mid too large: " + std::to_string(size)), std::string::npos)
            << pack.out;
    }
}

TEST_F(BoundedInputs, AReplacementListMustBeARegularFileOfAListsSize) {
    const Snapshot before = snapshot(dir_);
    struct Case {
        std::string what;
        std::function<std::string()> make;  // the list's name
        std::string says;
    };
    const std::vector<Case> cases = {
        {"a FIFO",
         [&] {
             mkfifo((dir_ + "/fifo.rpl").c_str(), 0644);
             return std::string("fifo.rpl");
         },
         "fifo.rpl: not a regular file (a FIFO)"},
        {"a device", [] { return std::string("/dev/zero"); }, "/dev/zero: not a regular file (a device)"},
        {"a sparse 1 GiB file",
         [&] {
             writefile(dir_ + "/huge.rpl", "1:36 -> 1:38\n");
             fs::resize_file(dir_ + "/huge.rpl", 1ull << 30);
             return std::string("huge.rpl");
         },
         "huge.rpl: too large: 1073741824 bytes, a replacement list may have 1 MiB at most"},
        {"just over 1 MiB",
         [&] {
             writefile(dir_ + "/big.rpl", std::string((1u << 20) + 1, '\n'));
             return std::string("big.rpl");
         },
         "big.rpl: too large: 1048577 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string list = c.make();
        const ProgramRun run = runbounded("prepwove", {"p_", "replace", list}, dir_);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("cannot read the replacement list " + list), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        std::error_code error;
        if (list.find('/') == std::string::npos) fs::remove(dir_ + "/" + list, error);
    }
    EXPECT_EQ(snapshot(dir_), before);
    // A list of exactly 1 MiB is still read.
    writefile(dir_ + "/full.rpl", "1:36 -> 1:38\n" + std::string((1u << 20) - 13, '\n'));
    EXPECT_EQ(runbounded("prepwove", {"p_", "replace", "full.rpl"}, dir_).status, 0);
}

TEST_F(BoundedInputs, TheStyleReportRefusesWhatIsNoRegularFileOrTooLarge) {
    mkfifo((dir_ + "/fifo.sty").c_str(), 0644);
    const ProgramRun outwove = runbounded("outwove", {"fifo.sty"}, dir_);
    const std::string refusal = "fifo.sty: not a regular file (a FIFO): it is left alone and nothing was changed\n";
    ASSERT_NE(outwove.out.find(refusal), std::string::npos) << outwove.out;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"fifo.sty"}, std::vector<std::string>{"fifo.sty", "-json"}}) {
        const ProgramRun run = runbounded("styleinfo", args, dir_);
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_EQ(run.err, refusal);  // styleinfo reports its failures on stderr
        EXPECT_EQ(run.out, "");
    }
    writefile(dir_ + "/huge.sty", readfile(dir_ + "/demo.sty"));
    fs::resize_file(dir_ + "/huge.sty", 17ull << 20);
    const ProgramRun run = runbounded("styleinfo", {"huge.sty"}, dir_);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "huge.sty: too large to be a style file: 17825792 bytes, a style file may have 16 MiB at most\n");
}

TEST_F(BoundedInputs, AnInitialisationStyleThatIsAFifoBlocksNothing) {
    // The desktop program lets the user name it; a new style file is made from it.
    mkfifo((dir_ + "/init.sty").c_str(), 0644);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20);  // a reading that blocks ends the child by SIGALRM
        setresourcepath(std::string(BIN_DIR) + "/outwove");
        SlotJobOptions options;
        options.prefix = dir_ + "/p_";
        options.workfile = dir_ + "/worktemp.sty";
        options.initstyle = dir_ + "/init.sty";
        SlotJobResult result;
        const bool packed = packslot(dir_ + "/new.sty", 0, options, result);
        const bool said =
            result.messages.contains("Initialization style " + dir_ + "/init.sty: not a regular file (a FIFO)");
        _exit(!packed && result.failedstep == SlotStep::create && said ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the packing hung on the FIFO";
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "not refused with its message";
    EXPECT_FALSE(fs::exists(dir_ + "/new.sty"));
}

// The file head gives where the name and size directories are; these heads place them where the writer
// could not keep them (a name directory too small for four names, one inside the head), while the sizes
// still locate every style.
TEST_F(BoundedInputs, TheReaderAndTheWriterJudgeAHeadAlike) {
    const std::string good = readfile(dir_ + "/demo.sty");
    struct Case {
        std::string what;
        std::size_t at;  // the directory field changed (name directory offset at 16, its size at 20)
        char value;
    };
    for (const Case& c : {Case{"a name directory of two names", 20, 20}, Case{"a name directory in the head", 16, 8}}) {
        SCOPED_TRACE(c.what);
        const std::string dir = scratchdir("head");
        std::string bytes = good;
        bytes[c.at] = c.value;
        writefile(dir + "/odd.sty", bytes);
        const ProgramRun extract = runbounded("outwove", {"-o", "o_", "odd.sty", "3"}, dir);
        EXPECT_NE(extract.status, 0) << "the reader takes what the writer refuses";
        EXPECT_NE(extract.out.find("style file is not a valid KORG i3 style"), std::string::npos) << extract.out;
        EXPECT_FALSE(fs::exists(dir + "/o_v11.mid"));
        const ProgramRun report = runbounded("styleinfo", {"odd.sty"}, dir);
        EXPECT_EQ(report.status, 1);
        EXPECT_NE(report.err.find("style file is not a valid KORG i3 style"), std::string::npos) << report.err;
        // The writer: not valid either, and kept under a name of its own.
        writefile(dir + "/o_v11.mid", readfile(dir_ + "/p_v11.mid"));
        const ProgramRun pack = runbounded("inwove", {"-i", "o_", "odd.sty", "3"}, dir);
        EXPECT_NE(pack.err.find("odd.sty is not a valid style file; its contents are kept in odd-invalid.bak"),
                  std::string::npos)
            << pack.err;
        EXPECT_EQ(readfile(dir + "/odd-invalid.bak"), bytes);
    }
}

}  // namespace
