#include "base/ReplacementFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/FileKind.h"
#include "base/FileOps.h"
#include "base/TemporaryFile.h"

namespace {

// Names tried for the temporary file; only a name that is taken is worth another try.
constexpr int temporaryattempts = 16;
// Bytes compared per read when the new file is held against the old one.
constexpr std::size_t comparechunk = 16384;

std::string folderof(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// True when both files hold the same bytes; false also when either cannot be read.
bool samebytes(const std::string& a, const std::string& b) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(a, ec);
    if (ec || std::filesystem::file_size(b, ec) != size || ec) return false;
    std::FILE* fa = FileOps::open(a.c_str(), "rb");
    if (fa == nullptr) return false;
    std::FILE* fb = FileOps::open(b.c_str(), "rb");
    bool same = fb != nullptr;
    std::vector<char> ba(comparechunk);
    std::vector<char> bb(comparechunk);
    while (same) {
        const size_t got = FileOps::read(ba.data(), comparechunk, fa);
        same = FileOps::read(bb.data(), comparechunk, fb) == got && std::memcmp(ba.data(), bb.data(), got) == 0 &&
               !FileOps::error(fa) && !FileOps::error(fb);
        if (got < comparechunk) break;
    }
    FileOps::close(fa);
    if (fb != nullptr) FileOps::close(fb);
    return same;
}

}  // namespace

ReplacementFile::ReplacementFile(const std::string& target) : target_(resolvelinks(target)) {
    if (!regularorabsent(target_, refused_)) return;
    // The rename would replace a file its user may not write; such a file stays as it is.
    if (filekind(target_) == FileKind::regular && access(target_.c_str(), W_OK) != 0) {
        refused_ = "write protected";
        return;
    }
    for (int i = 0; i < temporaryattempts && file_ == nullptr; ++i) {
        temporary_ = temporaryname(target_);
        // Exclusive creation: an existing file of that name is never clobbered.
        file_ = FileOps::open(temporary_.c_str(), "wbx");
        if (file_ == nullptr && errno != EEXIST) break;
    }
    if (file_ == nullptr) {
        refused_ = std::strerror(errno);
        temporary_.clear();
    }
}

ReplacementFile::~ReplacementFile() {
    abandon();
}

void ReplacementFile::abandon() {
    if (file_ != nullptr) FileOps::close(file_);
    file_ = nullptr;
    if (!temporary_.empty()) FileOps::remove(temporary_.c_str());
    temporary_.clear();
    written_ = false;
}

bool ReplacementFile::finish() {
    if (file_ == nullptr) return written_;
    const bool flushed = FileOps::flush(file_) == 0 && !FileOps::error(file_) && FileOps::sync(file_) == 0;
    const bool closed = FileOps::close(file_) == 0;
    file_ = nullptr;
    written_ = flushed && closed;
    return written_;
}

bool ReplacementFile::commit(bool& closeerror) {
    closeerror = false;
    backedup_ = unchanged_ = false;
    if (!finish()) {
        // No temporary file at all is a refused or failed creation, not a failed write.
        closeerror = !temporary_.empty();
        return false;
    }
    struct stat info {};
    const bool exists = stat(target_.c_str(), &info) == 0;
    if (exists) {
        // Owner and group as before where this process may set them (it always may for its own; a file
        // of someone else's that we may not give back stays ours: its bytes matter more). The mode
        // comes last, as a change of owner clears some of its bits.
        if (chown(temporary_.c_str(), info.st_uid, info.st_gid) != 0)
            (void)!chown(temporary_.c_str(), static_cast<uid_t>(-1), info.st_gid);
        chmod(temporary_.c_str(), info.st_mode & 07777);
    }
    if (exists && !backup_.empty()) {
        if (samebytes(temporary_, target_)) {
            unchanged_ = true;
            abandon();
            return true;
        }
        if (FileOps::rename(target_.c_str(), backup_.c_str()) != 0) return false;
        backedup_ = true;
    }
    if (FileOps::rename(temporary_.c_str(), target_.c_str()) != 0) {
        // The earlier file goes back where it was.
        if (backedup_ && FileOps::rename(backup_.c_str(), target_.c_str()) == 0) backedup_ = false;
        return false;
    }
    temporary_.clear();
    written_ = false;
    // A failure here costs durability only: the old file or the new one survives a power loss.
    FileOps::syncfolder(folderof(target_).c_str());
    return true;
}
