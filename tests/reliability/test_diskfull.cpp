// Real file systems that refuse to take more bytes: a small memory file system filled up to a few
// kilobytes of free space (needs the right to mount, as root in CI), and a file size limit on the
// process (needs nothing). The programs fail with a message naming a file, or succeed; the style
// file keeps its bytes or gets its complete new ones, and nothing half-written stays behind.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "cli/InwoveMain.h"
#include "cli/OutwoveMain.h"
#include "keyboard/ResourcePath.h"
#include "support/InProcess.h"
#include "support/SmallSet.h"
#include "support/TextChecks.h"

namespace {

// Size of the memory file system; small, so that filling it is quick.
constexpr long filesystembytes = 256 * 1024;
// Free space left after filling, in steps of a page: from none to enough for everything.
constexpr long freestep = 4096;
constexpr long freemost = 40 * 1024;

long freebytes(const std::string& dir) {
    struct statvfs info {};
    if (statvfs(dir.c_str(), &info) != 0) return 0;
    return static_cast<long>(info.f_bavail * info.f_bsize);
}

// Takes all but `leave` bytes of the free space with one file.
void fill(const std::string& dir, long leave) {
    const long take = freebytes(dir) - leave;
    writefile(dir + "/filler", std::string(static_cast<size_t>(std::max(take, 0L)), 'x'));
}

// What one packing run left, judged: empty when the promise held.
std::string judgepacking(const ProgramRun& run, const Snapshot& before, const std::string& packed,
                         const Snapshot& after) {
    std::string problem;
    for (const auto& f : after)
        if (istemporary(f.first)) problem += " temporary file " + f.first + " left;";
    const std::string& style = after.count("style.sty") ? after.at("style.sty") : std::string();
    if (run.status == 0) {
        if (style != packed) problem += " reported success without the packed style;";
    } else {
        if (style != before.at("style.sty")) problem += " the style file lost its bytes;";
        const std::string text = run.out + run.err;
        if (text.find("style.sty") == std::string::npos && text.find("worktemp.sty") == std::string::npos)
            problem += " the messages name no file: " + text;
    }
    if (after.count("style.bak") && after.at("style.bak") != before.at("style.bak") &&
        after.at("style.bak") != before.at("style.sty"))
        problem += " the backup holds neither the old backup nor the style file;";
    return problem;
}

class DiskFull : public ::testing::Test {
protected:
    void SetUp() override { setresourcepath(std::string(BIN_DIR) + "/outwove"); }
    void TearDown() override {
        setresourcepath("");
        if (!mounted_.empty()) umount(mounted_.c_str());
    }

    // The variant files and a style file in dir, and the style file as a clean packing leaves it.
    std::string prepare(const std::string& dir) {
        writesmallset(dir, 0);
        const std::string style = readfile(dir + "/small.sty");
        std::filesystem::remove(dir + "/small.sty");
        writesmallset(dir);
        writefile(dir + "/style.sty", style);
        writefile(dir + "/style.bak", "a backup of long ago");
        const Snapshot before = snapshot(dir);
        EXPECT_EQ(runinprocess(inwovemain, "inwove", {"-i", "d_", "style.sty", "1"}, dir).status, 0);
        const std::string packed = readfile(dir + "/style.sty");
        restore(dir, before);
        return packed;
    }

    std::string mounted_;
};

TEST_F(DiskFull, PackingOntoAFullFileSystem) {
    const std::string dir = scratchdir("diskfull_inwove");
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    const std::string options = "size=" + std::to_string(filesystembytes);
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0)
        GTEST_SKIP() << "a small memory file system cannot be mounted here: " << std::strerror(errno);
    mounted_ = dir;
    const std::string packed = prepare(dir);
    const Snapshot before = snapshot(dir);
    int failed = 0;
    for (long leave = 0; leave <= freemost; leave += freestep) {
        restore(dir, before);
        fill(dir, leave);
        const ProgramRun run = runinprocess(inwovemain, "inwove", {"-i", "d_", "style.sty", "1"}, dir);
        Snapshot after = snapshot(dir);
        after.erase("filler");
        if (run.status != 0) ++failed;
        const std::string problem = judgepacking(run, before, packed, after);
        EXPECT_TRUE(problem.empty()) << leave << " bytes free:" << problem;
        std::filesystem::remove(dir + "/filler");
    }
    EXPECT_GT(failed, 0) << "the file system never ran full";
}

TEST_F(DiskFull, ExtractionOntoAFullFileSystem) {
    const std::string dir = scratchdir("diskfull_outwove");
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    const std::string out = dir + "/out";
    std::filesystem::create_directories(out);
    const std::string options = "size=" + std::to_string(filesystembytes);
    if (mount("tmpfs", out.c_str(), "tmpfs", 0, options.c_str()) != 0)
        GTEST_SKIP() << "a small memory file system cannot be mounted here: " << std::strerror(errno);
    mounted_ = out;
    writefile(dir + "/style.sty", demostyle());
    ASSERT_EQ(runinprocess(outwovemain, "outwove", {"-o", "out/v_", "style.sty"}, dir).status, 0);
    const Snapshot whole = snapshot(out);
    int failed = 0;
    for (long leave = 0; leave <= freemost; leave += freestep) {
        for (const auto& f : whole) std::filesystem::remove(out + "/" + f.first);
        fill(out, leave);
        const ProgramRun run = runinprocess(outwovemain, "outwove", {"-o", "out/v_", "style.sty"}, dir);
        Snapshot after = snapshot(out);
        after.erase("filler");
        std::string problem;
        for (const auto& [name, bytes] : after) {
            if (!whole.count(name))
                problem += " stray file " + name + ";";
            else if (bytes != whole.at(name))
                problem += " " + name + " is half-written;";
        }
        if (run.status == 0 && after != whole) problem += " reported success with files missing;";
        if (run.status != 0) {
            ++failed;
            if (run.out.find("out/v_") == std::string::npos) problem += " no message names a file: " + run.out;
        }
        EXPECT_TRUE(problem.empty()) << leave << " bytes free:" << problem;
        std::filesystem::remove(out + "/filler");
    }
    EXPECT_GT(failed, 0) << "the file system never ran full";
}

// A file size limit makes the kernel refuse every write past it, on any file system and for any user.
// The run happens in a child process, which alone gets the limit; what it prints comes through a pipe,
// which the limit does not touch.
ProgramRun packunderlimit(const std::string& dir, rlim_t limit) {
    ProgramRun run;
    int channel[2];
    if (pipe(channel) != 0) return run;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        dup2(channel[1], STDOUT_FILENO);
        dup2(channel[1], STDERR_FILENO);
        std::signal(SIGXFSZ, SIG_IGN);  // a refused write then fails with an error instead of a signal
        const struct rlimit cap { limit, limit };
        if (chdir(dir.c_str()) != 0 || setrlimit(RLIMIT_FSIZE, &cap) != 0) _exit(126);
        char name[] = "inwove", i[] = "-i", prefix[] = "d_", style[] = "style.sty", slot[] = "1";
        char* argv[] = {name, i, prefix, style, slot, nullptr};
        const int status = inwovemain(5, argv);
        std::fflush(nullptr);
        _exit(status);
    }
    close(channel[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) run.out.append(buffer, size_t(n));
    close(channel[0]);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

TEST_F(DiskFull, PackingUnderAFileSizeLimit) {
    const std::string dir = scratchdir("filesizelimit_inwove");
    const std::string packed = prepare(dir);
    const Snapshot before = snapshot(dir);
    int failed = 0;
    // No byte at all; less than the style file; a little more than it; plenty.
    for (rlim_t limit :
         {rlim_t(0), rlim_t(1000), rlim_t(5000), rlim_t(before.at("style.sty").size() + 100), rlim_t(1u << 20)}) {
        restore(dir, before);
        const ProgramRun run = packunderlimit(dir, limit);
        if (run.status != 0) ++failed;
        const std::string problem = judgepacking(run, before, packed, snapshot(dir));
        EXPECT_TRUE(problem.empty()) << "limit " << limit << ":" << problem;
    }
    EXPECT_GT(failed, 0) << "the limit never stopped a write";
    EXPECT_LT(failed, 5) << "even a generous limit stopped the run";
}

}  // namespace
