#include "base/ReplacementFile.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <system_error>

#include <unistd.h>

#include "base/FileOps.h"

namespace {

// Links followed before a chain is taken for a loop (the kernel's own limit).
constexpr int maxlinks = 40;
// Names tried for the temporary file; only a name that is taken is worth another try.
constexpr int temporaryattempts = 16;
// A file name holds at most 255 bytes; the target's name is cut so that the suffix always fits.
constexpr std::size_t maxnamebytes = 255;
constexpr std::size_t randombytes = 6;
constexpr const char* temporarymark = ".tmp";

std::string resolvelinks(const std::string& path) {
    std::filesystem::path current(path);
    std::error_code ec;
    for (int i = 0; i < maxlinks && std::filesystem::is_symlink(current, ec); ++i) {
        std::filesystem::path next = std::filesystem::read_symlink(current, ec);
        if (ec) break;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current.string();
}

std::string randompart() {
    static std::mt19937_64 generator(
        std::random_device{}() ^ static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        static_cast<uint64_t>(getpid()));
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string part;
    for (std::size_t i = 0; i < randombytes; ++i) part += alphabet[generator() % (sizeof alphabet - 1)];
    return part;
}

// target's folder and name, the name cut so that "." + random part + ".tmp" still fits.
std::string temporaryname(const std::string& target) {
    const std::filesystem::path path(target);
    std::string name = path.filename().string();
    const std::size_t room = maxnamebytes - 1 - randombytes - std::char_traits<char>::length(temporarymark);
    if (name.size() > room) name.resize(room);
    return (path.parent_path() / (name + "." + randompart() + temporarymark)).string();
}

}  // namespace

ReplacementFile::ReplacementFile(const std::string& target) : target_(resolvelinks(target)) {
    for (int i = 0; i < temporaryattempts && file_ == nullptr; ++i) {
        temporary_ = temporaryname(target_);
        // Exclusive creation: an existing file of that name is never clobbered.
        file_ = FileOps::open(temporary_.c_str(), "wbx");
        if (file_ == nullptr && errno != EEXIST) break;
    }
    if (file_ == nullptr) temporary_.clear();
}

ReplacementFile::~ReplacementFile() {
    abandon();
}

void ReplacementFile::abandon() {
    if (file_ != nullptr) FileOps::close(file_);
    file_ = nullptr;
    if (!temporary_.empty()) FileOps::remove(temporary_.c_str());
    temporary_.clear();
}

bool ReplacementFile::commit(bool& closeerror) {
    closeerror = false;
    if (file_ == nullptr) return false;
    const bool flushed = FileOps::flush(file_) == 0 && !FileOps::error(file_);
    const bool closed = FileOps::close(file_) == 0;
    file_ = nullptr;
    if (!flushed || !closed) {
        closeerror = true;
        return false;
    }
    std::error_code ec;
    const auto status = std::filesystem::status(target_, ec);
    if (!ec && std::filesystem::exists(status)) std::filesystem::permissions(temporary_, status.permissions(), ec);
    if (FileOps::rename(temporary_.c_str(), target_.c_str()) != 0) return false;
    temporary_.clear();
    return true;
}
