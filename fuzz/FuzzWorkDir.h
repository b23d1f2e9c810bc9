#pragma once
// A folder of its own for one fuzz input, removed with everything in it when the input is done, so that
// no run, however it ends, leaves anything in the temporary directory but the input being tried.

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

class FuzzWorkDir {
public:
    explicit FuzzWorkDir(const std::string& target)
        : path_(std::filesystem::temp_directory_path() / ("fuzz_" + target + "_" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~FuzzWorkDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    FuzzWorkDir(const FuzzWorkDir&) = delete;
    FuzzWorkDir& operator=(const FuzzWorkDir&) = delete;
    std::string file(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};
