/*
 * Points the process's own output descriptors at files while a program's main is called directly,
 * then reads those files back as the result. The descriptors and the working folder belong to the
 * whole process, so two runs must not overlap. The folder functions hold complete file contents in
 * memory.
 */
#include "support/InProcess.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {

// Swaps a standard stream's descriptor for a capture file for the length of one run.
class Capture {
public:
    Capture(int fd, const std::string& path) : fd_(fd), path_(path) {
        // Text buffered before the run would otherwise end up in the capture file.
        std::fflush(nullptr);
        saved_ = dup(fd_);
        const int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file >= 0) {
            dup2(file, fd_);
            close(file);
        }
    }
    ~Capture() { finish(); }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::string finish() {
        if (saved_ >= 0) {
            // The program's last buffered output must reach the capture file before the descriptor
            // is switched back.
            std::fflush(nullptr);
            dup2(saved_, fd_);
            close(saved_);
            // Marks the capture as finished, so the destructor's later call does nothing.
            saved_ = -1;
            text_ = readfile(path_);
            std::filesystem::remove(path_);
        }
        return text_;
    }

private:
    int fd_;
    std::string path_;
    int saved_ = -1;
    std::string text_;
};

}  // namespace

ProgramRun runinprocess(ProgramMain program, const std::string& name, const std::vector<std::string>& args,
                        const std::string& workdir) {
    ProgramRun run;
    // The process id keeps test processes running side by side from sharing capture files.
    const std::string captures = std::string(TEST_TMP_DIR) + "/capture-" + std::to_string(getpid());
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(workdir);
    std::vector<std::string> words{name};
    words.insert(words.end(), args.begin(), args.end());
    // These pointers refer into words, which must not change from here on.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    {
        Capture out(STDOUT_FILENO, captures + ".out");
        Capture err(STDERR_FILENO, captures + ".err");
        run.status = program(static_cast<int>(words.size()), argv.data());
        run.out = out.finish();
        run.err = err.finish();
    }
    std::filesystem::current_path(home);
    return run;
}

Snapshot snapshot(const std::string& dir) {
    Snapshot files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = readfile(entry.path().string());
    return files;
}

void restore(const std::string& dir, const Snapshot& files) {
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (!files.count(entry.path().filename().string())) std::filesystem::remove_all(entry.path());
    for (const auto& [name, bytes] : files) {
        const std::string path = dir + "/" + name;
        std::error_code ec;
        // The size check spares reading a file that clearly differs; a missing file sets ec and is
        // written anew.
        if (std::filesystem::file_size(path, ec) != bytes.size() || ec || readfile(path) != bytes)
            writefile(path, bytes);
    }
}
