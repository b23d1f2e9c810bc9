#include "base/TemporaryFile.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>

#include "base/FileOps.h"

namespace {

// Names tried; only a name that is taken is worth another try.
constexpr int attempts = 16;
// A file name holds at most 255 bytes.
constexpr std::size_t maxnamebytes = 255;
constexpr std::size_t randombytes = 6;
constexpr const char* temporarymark = ".tmp";

std::string randompart() {
    // One generator per thread: jobs on several threads make names at once.
    thread_local std::mt19937_64 generator(
        std::random_device{}() ^ static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        static_cast<uint64_t>(getpid()));
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string part;
    for (std::size_t i = 0; i < randombytes; ++i) part += alphabet[generator() % (sizeof alphabet - 1)];
    return part;
}

}  // namespace

std::string besidename(const std::string& path, const std::string& prefix, const std::string& suffix) {
    const std::filesystem::path beside(path);
    std::string name = beside.filename().string();
    // For temporaryname() the suffix takes 1 + 6 + 4 = 11 bytes, which leaves 244 for the name.
    const std::size_t room = maxnamebytes - prefix.size() - suffix.size();
    if (name.size() > room) name.resize(room);
    return (beside.parent_path() / (prefix + name + suffix)).string();
}

std::string temporaryname(const std::string& near) {
    // Appended in steps: the optimiser warns falsely (-Wrestrict) on a chain of short concatenations.
    std::string suffix = ".";
    suffix += randompart();
    suffix += temporarymark;
    return besidename(near, "", suffix);
}

std::FILE* createbeside(const std::string& near, const char* mode, std::string& name) {
    for (int i = 0; i < attempts; ++i) {
        name = temporaryname(near);
        if (std::FILE* file = FileOps::open(name.c_str(), mode)) return file;
        if (errno != EEXIST) break;
    }
    name.clear();
    return nullptr;
}

TemporaryFile::TemporaryFile(const std::string& near) {
    if (std::FILE* file = createbeside(near, "wbx", path_)) FileOps::close(file);
}

TemporaryFile::~TemporaryFile() {
    if (!path_.empty()) FileOps::remove(path_.c_str());
}

bool TemporaryFile::publish(const std::string& name) {
    // A failed rename keeps path_, so the destructor still removes the file.
    if (path_.empty() || FileOps::rename(path_.c_str(), name.c_str()) != 0) return false;
    path_.clear();
    return true;
}
