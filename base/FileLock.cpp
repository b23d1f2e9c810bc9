#include "base/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "base/FileKind.h"
#include "base/TemporaryFile.h"

namespace {

constexpr const char* lockmark = ".lock";
// How often a waiting run looks again.
constexpr auto pollinterval = std::chrono::milliseconds(50);

// A name too long for the marks is cut: two cut names that agree then share one lock, which costs
// only a wait.
std::string lockname(const std::string& target) {
    return besidename(resolvelinks(target), ".", lockmark);
}

bool sameinode(int fd, const std::string& path) {
    struct stat open {};
    struct stat named {};
    return fstat(fd, &open) == 0 && stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

}  // namespace

FileLock::FileLock(const std::string& target) : lockpath_(lockname(target)) {}

FileLock::~FileLock() {
    release();
}

bool FileLock::tryacquire(Mode mode) {
    int fd = ::open(lockpath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // Another user's lock file may be readable only; a lock works on that as well.
    if (fd < 0 && errno == EACCES) fd = ::open(lockpath_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;  // no lock file possible: nothing here can be replaced either
    if (flock(fd, (mode == Mode::exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return !busy;
    }
    // The holder before us may have removed the file we locked; then the lock guards nothing.
    if (!sameinode(fd, lockpath_)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool FileLock::acquire(Mode mode, double timeoutseconds, const std::function<void()>& waiting,
                       const std::function<bool()>& cancelled) {
    release();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutseconds);
    bool told = false;
    for (;;) {
        if (tryacquire(mode)) return true;
        if (!told && waiting) waiting();
        told = true;
        if (std::chrono::steady_clock::now() >= deadline || (cancelled && cancelled())) return false;
        std::this_thread::sleep_for(pollinterval);
    }
}

void FileLock::release() {
    if (fd_ < 0) return;
    // The last holder removes the lock file, while still holding it, so that a run that opened it
    // meanwhile finds it gone and starts again.
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0 && sameinode(fd_, lockpath_)) ::unlink(lockpath_.c_str());
    ::close(fd_);
    fd_ = -1;
}
