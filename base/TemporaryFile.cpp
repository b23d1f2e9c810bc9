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
// A file name holds at most 255 bytes; the name is cut so that the suffix always fits.
constexpr std::size_t maxnamebytes = 255;
constexpr std::size_t randombytes = 6;
constexpr const char* temporarymark = ".tmp";

std::string randompart() {
    static std::mt19937_64 generator(
        std::random_device{}() ^ static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        static_cast<uint64_t>(getpid()));
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string part;
    for (std::size_t i = 0; i < randombytes; ++i) part += alphabet[generator() % (sizeof alphabet - 1)];
    return part;
}

}  // namespace

std::string temporaryname(const std::string& near) {
    const std::filesystem::path path(near);
    std::string name = path.filename().string();
    const std::size_t room = maxnamebytes - 1 - randombytes - std::char_traits<char>::length(temporarymark);
    if (name.size() > room) name.resize(room);
    return (path.parent_path() / (name + "." + randompart() + temporarymark)).string();
}

TemporaryFile::TemporaryFile(const std::string& near) {
    for (int i = 0; i < attempts; ++i) {
        const std::string candidate = temporaryname(near);
        if (std::FILE* file = FileOps::open(candidate.c_str(), "wbx")) {
            FileOps::close(file);
            path_ = candidate;
            return;
        }
        if (errno != EEXIST) return;
    }
}

TemporaryFile::~TemporaryFile() {
    if (!path_.empty()) FileOps::remove(path_.c_str());
}

bool TemporaryFile::publish(const std::string& name) {
    if (path_.empty() || FileOps::rename(path_.c_str(), name.c_str()) != 0) return false;
    path_.clear();
    return true;
}
