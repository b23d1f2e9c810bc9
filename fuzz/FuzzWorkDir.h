#pragma once
// A folder of its own for one fuzz input, removed with everything in it when the input is done, so that
// no run, however it ends, leaves anything in the temporary directory but the input being tried.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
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
    // Writes the bytes as the file of this name in the folder and returns its path.
    std::string write(const char* name, const uint8_t* data, size_t size) const {
        const std::string path = file(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return path;
    }

private:
    std::filesystem::path path_;
};
