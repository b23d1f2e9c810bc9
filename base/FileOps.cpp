#include "base/FileOps.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Fault {
    bool armed = false;
    bool persist = false;
    bool fired = false;
    unsigned kinds = FileOps::allops;
    int64_t target = 0;  // the operation number that fails
    int64_t seen = 0;    // operations of the armed kinds so far
};

// Jobs run on threads of their own: everything below is shared by all of them and read and written
// under `guard` only, never across the file operation itself.
std::mutex guard;
Fault fault;

// Streams open through FileOps with their names, so that a failure can say which file it hit; and the
// streams on which a read, write or flush was made to fail, which error() reports.
std::vector<std::pair<std::FILE*, std::string>> openstreams;
std::vector<std::FILE*> failedstreams;
std::string firstfailedpath;

// With `guard` held.
std::string nameof(std::FILE* stream) {
    auto found =
        std::find_if(openstreams.begin(), openstreams.end(), [stream](const auto& s) { return s.first == stream; });
    return found != openstreams.end() ? found->second : std::string();
}

// Counts one operation of the given kind; true when it is to fail.
bool failnow(unsigned kind) {
    const std::lock_guard<std::mutex> hold(guard);
    if ((fault.kinds & kind) == 0) {
        return false;
    }
    ++fault.seen;
    if (!fault.armed) {
        return false;
    }
    if (fault.seen == fault.target || (fault.persist && fault.seen > fault.target)) {
        fault.fired = true;
        errno = EIO;
        return true;
    }
    return false;
}

void noteopened(std::FILE* stream, const char* path) {
    if (stream != nullptr) {
        const std::lock_guard<std::mutex> hold(guard);
        openstreams.emplace_back(stream, path);
    }
}

void noteclosed(std::FILE* stream) {
    const std::lock_guard<std::mutex> hold(guard);
    std::erase_if(openstreams, [stream](const auto& s) { return s.first == stream; });
    std::erase(failedstreams, stream);
}

// Remembers the first failure's file (`path`, else the stream's name), and with `mark` the stream as
// failed for error().
void notefailed(std::FILE* stream, const char* path, bool mark = true) {
    const std::lock_guard<std::mutex> hold(guard);
    if (firstfailedpath.empty()) {
        firstfailedpath = path != nullptr ? path : nameof(stream);
    }
    if (mark && stream != nullptr &&
        std::find(failedstreams.begin(), failedstreams.end(), stream) == failedstreams.end()) {
        failedstreams.push_back(stream);
    }
}

}  // namespace

std::FILE* FileOps::open(const char* path, const char* mode) {
    if (failnow(openop)) {
        notefailed(nullptr, path);
        return nullptr;
    }
    std::FILE* stream = std::fopen(path, mode);
    noteopened(stream, path);
    return stream;
}

std::FILE* FileOps::openmemory(const void* data, size_t size, const char* name) {
    if (failnow(openop)) {
        notefailed(nullptr, name);
        return nullptr;
    }
    if (data == nullptr || size == 0) return nullptr;
    // Read only: the bytes are never written through the stream.
    std::FILE* stream = ::fmemopen(const_cast<void*>(data), size, "rb");
    noteopened(stream, name);
    return stream;
}

size_t FileOps::read(void* buffer, size_t count, std::FILE* stream) {
    if (failnow(readop)) {
        notefailed(stream, nullptr);
        return 0;
    }
    return std::fread(buffer, 1, count, stream);
}

size_t FileOps::write(const void* buffer, size_t count, std::FILE* stream) {
    if (failnow(writeop)) {
        notefailed(stream, nullptr);
        return 0;
    }
    return std::fwrite(buffer, 1, count, stream);
}

int FileOps::flush(std::FILE* stream) {
    if (failnow(flushop)) {
        notefailed(stream, nullptr);
        return EOF;
    }
    return std::fflush(stream);
}

int FileOps::seek(std::FILE* stream, long offset, int origin) {
    if (failnow(seekop)) {
        notefailed(stream, nullptr, false);
        return -1;
    }
    return std::fseek(stream, offset, origin);
}

long FileOps::tell(std::FILE* stream) {
    if (failnow(tellop)) {
        notefailed(stream, nullptr, false);
        return -1;
    }
    return std::ftell(stream);
}

int FileOps::close(std::FILE* stream) {
    bool fail = failnow(closeop);
    if (fail) {
        notefailed(stream, nullptr, false);
    }
    noteclosed(stream);
    int result = std::fclose(stream);
    return fail ? EOF : result;
}

int FileOps::rename(const char* from, const char* to) {
    if (failnow(renameop)) {
        notefailed(nullptr, from);
        return -1;
    }
    return std::rename(from, to);
}

int FileOps::remove(const char* path) {
    if (failnow(removeop)) {
        notefailed(nullptr, path);
        return -1;
    }
    return std::remove(path);
}

int FileOps::sync(std::FILE* stream) {
    if (failnow(syncop)) {
        notefailed(stream, nullptr);
        return -1;
    }
    // fsync covers only what has left the stream's buffer, so the flush comes first; it goes
    // straight to the C library and is not counted as a flushop.
    if (std::fflush(stream) != 0) return -1;
    return fsync(fileno(stream));
}

int FileOps::syncfolder(const char* folder) {
    if (failnow(syncop)) {
        notefailed(nullptr, folder);
        return -1;
    }
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    const int result = fsync(fd);
    ::close(fd);
    return result;
}

bool FileOps::error(std::FILE* stream) {
    if (std::ferror(stream) != 0) return true;
    const std::lock_guard<std::mutex> hold(guard);
    return std::find(failedstreams.begin(), failedstreams.end(), stream) != failedstreams.end();
}

void FileOps::clearerror(std::FILE* stream) {
    std::clearerr(stream);
    const std::lock_guard<std::mutex> hold(guard);
    std::erase(failedstreams, stream);
}

void FileOps::failat(int64_t n, unsigned kinds, bool persist) {
    const std::lock_guard<std::mutex> hold(guard);
    fault.armed = n > 0;
    fault.persist = persist;
    fault.fired = false;
    fault.kinds = kinds;
    fault.target = n;
    fault.seen = 0;
    firstfailedpath.clear();
}

void FileOps::disarm() {
    const std::lock_guard<std::mutex> hold(guard);
    fault.armed = false;
    fault.persist = false;
}

int64_t FileOps::operations() {
    const std::lock_guard<std::mutex> hold(guard);
    return fault.seen;
}

bool FileOps::fired() {
    const std::lock_guard<std::mutex> hold(guard);
    return fault.fired;
}

std::string FileOps::firedpath() {
    const std::lock_guard<std::mutex> hold(guard);
    return firstfailedpath;
}
