#include "base/ReplacementFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>

#include "base/FileKind.h"
#include "base/FileOps.h"
#include "base/TemporaryFile.h"
#include "text/Texts.h"

namespace {

// Bytes compared per read when the new file is held against the old one.
constexpr std::size_t comparechunk = 16384;

std::string folderof(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// True when both files hold the same bytes; false also when either cannot be read. `size` is the
// target's size; `ours` is the temporary file's open stream (read back from its start) or null, when
// it is read by name.
bool samebytes(std::FILE* ours, const std::string& oursname, int64_t size, const std::string& target) {
    std::FILE* fa = ours;
    if (fa == nullptr) {
        fa = FileOps::open(oursname.c_str(), "rb");
        if (fa == nullptr) return false;
    }
    struct stat own {};
    bool same = fstat(fileno(fa), &own) == 0 && own.st_size == size && FileOps::seek(fa, 0, SEEK_SET) == 0;
    std::FILE* fb = same ? FileOps::open(target.c_str(), "rb") : nullptr;
    same = same && fb != nullptr;
    // Read as they are: a buffer of the C library's would only copy the bytes once more.
    if (same) std::setvbuf(fb, nullptr, _IONBF, 0);
    // Not zeroed: every byte compared was read first.
    std::unique_ptr<char[]> buffer(same ? new char[2 * comparechunk] : nullptr);
    for (int64_t left = size; same && left > 0;) {
        const std::size_t piece = std::size_t(std::min<int64_t>(left, int64_t(comparechunk)));
        same = FileOps::read(buffer.get(), piece, fa) == piece &&
               FileOps::read(buffer.get() + comparechunk, piece, fb) == piece &&
               std::memcmp(buffer.get(), buffer.get() + comparechunk, piece) == 0;
        left -= int64_t(piece);
    }
    same = same && !FileOps::error(fa) && !FileOps::error(fb);
    if (fa != ours) FileOps::close(fa);
    if (fb != nullptr) FileOps::close(fb);
    return same;
}

// True when the stream, read on from where it stands, holds exactly the size bytes given; false also
// when it cannot be read.
bool streamholds(std::FILE* file, const char* bytes, int64_t size) {
    std::unique_ptr<char[]> buffer(new char[comparechunk]);
    bool same = true;
    for (int64_t done = 0; same && done < size;) {
        const std::size_t piece = std::size_t(std::min<int64_t>(size - done, int64_t(comparechunk)));
        same = FileOps::read(buffer.get(), piece, file) == piece && std::memcmp(buffer.get(), bytes + done, piece) == 0;
        done += int64_t(piece);
    }
    return same && !FileOps::error(file);
}

// True when the file at path holds exactly the size bytes given; false also when it cannot be read.
bool fileholds(const std::string& path, const char* bytes, int64_t size) {
    std::FILE* file = FileOps::open(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::setvbuf(file, nullptr, _IONBF, 0);
    const bool same = streamholds(file, bytes, size);
    FileOps::close(file);
    return same;
}

}  // namespace

ReplacementFile::ReplacementFile(const std::string& target) : target_(resolvelinks(target)) {
    // One look at the target serves both checks.
    const FileKind kind = filekind(target_);
    if (!regularorabsent(kind, refused_)) return;
    // The rename would replace a file its user may not write; such a file stays as it is.
    if (kind == FileKind::regular && access(target_.c_str(), W_OK) != 0) {
        refused_ = Texts::text("file.writeprotected");
        return;
    }
    // Readable too, so that it can be held against the target without opening it again.
    file_ = createbeside(target_, "w+bx", temporary_);
    if (file_ == nullptr) refused_ = std::strerror(errno);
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

bool ReplacementFile::keepifsame(const void* bytes, std::size_t size) {
    if (file_ == nullptr || backup_.empty()) return false;
    struct stat info {};
    if (stat(target_.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || int64_t(info.st_size) != int64_t(size) ||
        !fileholds(target_, static_cast<const char*>(bytes), int64_t(size)))
        return false;
    backedup_ = false;
    unchanged_ = true;
    abandon();
    return true;
}

bool ReplacementFile::holds(const std::string& bytes) {
    struct stat own {};
    if (file_ == nullptr || FileOps::flush(file_) != 0 || fstat(fileno(file_), &own) != 0 ||
        int64_t(own.st_size) != int64_t(bytes.size()) || FileOps::seek(file_, 0, SEEK_SET) != 0)
        return false;
    return streamholds(file_, bytes.data(), int64_t(bytes.size()));
}

bool ReplacementFile::commit(bool& closeerror) {
    closeerror = false;
    backedup_ = unchanged_ = false;
    struct stat info {};
    bool exists = false;
    bool looked = false;    // exists tells whether the target is there
    bool compared = false;  // the bytes were held against it
    if (file_ != nullptr && !backup_.empty() && FileOps::flush(file_) == 0 && !FileOps::error(file_)) {
        // The bytes are with the system, not yet on the disk: a target that already holds them is
        // left alone, and the temporary file, which then replaces nothing, is removed unsynced.
        exists = stat(target_.c_str(), &info) == 0;
        looked = true;
        if (exists) {
            if (samebytes(file_, temporary_, int64_t(info.st_size), target_)) {
                unchanged_ = true;
                abandon();
                return true;
            }
            compared = true;
        }
    }
    if (!finish()) {
        // No temporary file at all is a refused or failed creation, not a failed write.
        closeerror = !temporary_.empty();
        return false;
    }
    if (!looked) exists = stat(target_.c_str(), &info) == 0;
    if (exists && !backup_.empty() && !compared && samebytes(nullptr, temporary_, int64_t(info.st_size), target_)) {
        unchanged_ = true;
        abandon();
        return true;
    }
    if (!putinplace(temporary_, target_, backup_, backedup_)) return false;
    temporary_.clear();
    written_ = false;
    return true;
}

bool ReplacementFile::putinplace(const std::string& temporary, const std::string& target, const std::string& backup,
                                 bool& backedup) {
    backedup = false;
    struct stat info {};
    const bool exists = stat(target.c_str(), &info) == 0;
    if (exists) {
        // Owner and group as before where this process may set them (it always may for its own; a file
        // of someone else's that we may not give back stays ours: its bytes matter more). The mode
        // comes last, as a change of owner clears some of its bits.
        if (chown(temporary.c_str(), info.st_uid, info.st_gid) != 0)
            (void)!chown(temporary.c_str(), static_cast<uid_t>(-1), info.st_gid);
        chmod(temporary.c_str(), info.st_mode & 07777);
    }
    if (exists && !backup.empty()) {
        if (FileOps::rename(target.c_str(), backup.c_str()) != 0) return false;
        backedup = true;
    }
    if (FileOps::rename(temporary.c_str(), target.c_str()) != 0) {
        // The earlier file goes back where it was.
        if (backedup && FileOps::rename(backup.c_str(), target.c_str()) == 0) backedup = false;
        return false;
    }
    // A failure here costs durability only: the old file or the new one survives a power loss.
    FileOps::syncfolder(folderof(target).c_str());
    return true;
}
