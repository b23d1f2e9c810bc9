/*
 * Moves whole files between disk and memory through FileOps and ReplacementFile. Reading collects
 * pieces until a short read or the limit ends the loop, then fails with the bytes emptied or hands
 * over the full content. Writing succeeds only when commit does.
 */
#include "tools/WholeFile.h"

#include <cerrno>
#include <cstdio>

#include "base/FileOps.h"
#include "base/ReplacementFile.h"

namespace {

// Bytes moved per read call.
constexpr std::size_t piece = 4096;

}  // namespace

bool readwholefile(const std::string& path, std::string& bytes, std::size_t limit) {
    bytes.clear();
    std::FILE* file = FileOps::open(path.c_str(), "rb");
    if (file == nullptr) return false;
    char buffer[piece];
    for (;;) {
        const std::size_t got = FileOps::read(buffer, sizeof buffer, file);
        bytes.append(buffer, got);
        // A short read means end or error; testing the size after each piece keeps at most limit +
        // 4096 bytes in memory.
        if (got < sizeof buffer || bytes.size() > limit) break;
    }
    const bool failed = FileOps::error(file);
    FileOps::close(file);
    if (failed) {
        bytes.clear();
        // Callers look for the reason in errno, so it must not stay 0.
        if (errno == 0) errno = EIO;
        return false;
    }
    // A file that grew past the limit while it was read is refused as well.
    if (bytes.size() > limit) {
        bytes.clear();
        errno = EFBIG;
        return false;
    }
    return true;
}

bool replacewholefile(const std::string& path, const std::string& bytes) {
    ReplacementFile out(path);
    if (out.file() == nullptr) return false;
    if (!bytes.empty() && FileOps::write(bytes.data(), bytes.size(), out.file()) != bytes.size()) return false;
    bool closeerror = false;
    return out.commit(closeerror);
}
