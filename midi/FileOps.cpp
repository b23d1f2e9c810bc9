/*
 * Passes stdio calls on to the C library and counts them, so that a chosen one can be made to fail
 * with an I/O error. The wrappers first ask failnow(), which advances a single count shared by the
 * whole program. failat() restarts that count and sets the target; operations() and fired() report
 * what happened.
 */
#include "midi/FileOps.h"

#include <cerrno>

namespace {

struct Fault {
    bool armed = false;
    bool persist = false;
    bool fired = false;
    unsigned kinds = FileOps::allops;
    int64_t target = 0; // the operation number that fails
    int64_t seen = 0;   // operations of the armed kinds so far
};

Fault fault;

// Counts one operation of the given kind; true when it is to fail.
bool failnow(unsigned kind)
{
    if ((fault.kinds & kind) == 0) {
        return false;
    }
    // Counted even while nothing is armed, so a trial run can tell how many operations there are
    // to fail.
    ++fault.seen;
    if (!fault.armed) {
        return false;
    }
    // With target 3 the third counted operation fails; the fourth fails too only when persist is
    // set.
    if (fault.seen == fault.target || (fault.persist && fault.seen > fault.target)) {
        fault.fired = true;
        errno = EIO;
        return true;
    }
    return false;
}

} // namespace

std::FILE* FileOps::open(const char* path, const char* mode)
{
    if (failnow(openop)) {
        return nullptr;
    }
    return std::fopen(path, mode);
}

size_t FileOps::read(void* buffer, size_t count, std::FILE* stream)
{
    if (failnow(readop)) {
        return 0;
    }
    return std::fread(buffer, 1, count, stream);
}

size_t FileOps::write(const void* buffer, size_t count, std::FILE* stream)
{
    if (failnow(writeop)) {
        return 0;
    }
    return std::fwrite(buffer, 1, count, stream);
}

int FileOps::flush(std::FILE* stream)
{
    if (failnow(flushop)) {
        return EOF;
    }
    return std::fflush(stream);
}

int FileOps::seek(std::FILE* stream, long offset, int origin)
{
    if (failnow(seekop)) {
        return -1;
    }
    return std::fseek(stream, offset, origin);
}

long FileOps::tell(std::FILE* stream)
{
    if (failnow(tellop)) {
        return -1;
    }
    return std::ftell(stream);
}

int FileOps::close(std::FILE* stream)
{
    bool fail = failnow(closeop);
    // The stream is closed even when a failure is reported, so a simulated fault leaks no handle.
    int result = std::fclose(stream);
    return fail ? EOF : result;
}

int FileOps::rename(const char* from, const char* to)
{
    if (failnow(renameop)) {
        return -1;
    }
    return std::rename(from, to);
}

int FileOps::remove(const char* path)
{
    if (failnow(removeop)) {
        return -1;
    }
    return std::remove(path);
}

void FileOps::failat(int64_t n, unsigned kinds, bool persist)
{
    // Zero or less arms nothing but still restarts the count.
    fault.armed = n > 0;
    fault.persist = persist;
    fault.fired = false;
    fault.kinds = kinds;
    fault.target = n;
    fault.seen = 0;
}

void FileOps::disarm()
{
    // The count and the fired flag stay readable afterwards.
    fault.armed = false;
    fault.persist = false;
}

int64_t FileOps::operations()
{
    return fault.seen;
}

bool FileOps::fired()
{
    return fault.fired;
}
