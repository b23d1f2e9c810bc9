/*
 * Copies bytes between open streams and builds whole-file copies on top of that. copybytes is the
 * shared loop: copyfile runs it into a replacement that is committed only after a full copy, while
 * copyscratch runs it through writescratch straight into the scratch file. makebackup is copyfile
 * aimed at the name backupname derives. Failures come back as a bare false, so telling the user is
 * left to the caller.
 */
#include "style/FileUtilities.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "base/ByteOrder.h"
#include "base/FileOps.h"
#include "base/ReplacementFile.h"

namespace {

// Bytes moved per read while copying.
constexpr size_t copychunk = 16000;

// equivalent compares the files themselves, so links and other spellings match. An error, as when
// neither path exists, counts as different.
bool samefile(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::error_code ec;
    const bool same = std::filesystem::equivalent(a, b, ec);
    return !ec && same;
}

}  // namespace

bool copybytes(std::FILE* dst, std::FILE* src, long offset, long count) {
    if (count == 0) return true;
    if (dst == nullptr || src == nullptr) return false;
    const long saved = FileOps::tell(src);
    if (offset >= 0 && FileOps::seek(src, offset, SEEK_SET) != 0) return false;
    std::vector<char> buffer(copychunk);
    bool ok = true;
    long left = count;
    // A count of 40000 takes reads of 16000, 16000 and 8000 and ends with left at 0. A negative
    // count is never reduced, so only a short read ends that loop; a source of exactly 32000 bytes
    // needs a third read that returns 0.
    while (left != 0) {
        const size_t want = left < 0 ? copychunk : std::min(copychunk, static_cast<size_t>(left));
        const size_t got = FileOps::read(buffer.data(), want, src);
        if (got > 0 && FileOps::write(buffer.data(), got, dst) != got) {
            ok = false;
            break;
        }
        if (left > 0) left -= static_cast<long>(got);
        if (got < want) {
            if (FileOps::error(src)) ok = false;
            break;
        }
    }
    // Cleared only after the loop has judged the error mark, so that src can be read again.
    FileOps::clearerror(src);
    // A source that cannot be put back where it was would be read from the wrong place next.
    if (saved >= 0 && FileOps::seek(src, saved, SEEK_SET) != 0) ok = false;
    return ok;
}

bool copyfile(const std::string& dst, const std::string& src) {
    if (dst.empty() || src.empty() || samefile(dst, src)) return false;
    std::FILE* in = FileOps::open(src.c_str(), "rb");
    if (in == nullptr) return false;
    // The copy is put in place only when complete, so a failed copy leaves dst as it was.
    ReplacementFile out(dst);
    bool ok = out.file() != nullptr && copybytes(out.file(), in, 0, -1);
    FileOps::close(in);
    bool closeerror = false;
    return ok && out.commit(closeerror);
}

bool writescratch(const std::string& scratch, const std::function<bool(std::FILE*)>& write) {
    std::FILE* out = FileOps::open(scratch.c_str(), "wb");
    if (out == nullptr) return false;
    bool ok = write(out);
    // A write the buffer held back fails only here.
    if (FileOps::close(out) != 0) ok = false;
    return ok;
}

bool copyscratch(const std::string& scratch, const std::string& src) {
    if (scratch.empty() || src.empty() || samefile(scratch, src)) return false;
    std::FILE* in = FileOps::open(src.c_str(), "rb");
    if (in == nullptr) return false;
    const bool ok = writescratch(scratch, [in](std::FILE* out) { return copybytes(out, in, 0, -1); });
    FileOps::close(in);
    return ok;
}

std::string backupname(const std::string& path) {
    std::filesystem::path p(path);
    p.replace_extension(".bak");
    return p.string();
}

// A path already ending in .bak is its own backup name, so copyfile refuses it and this returns
// false.
bool makebackup(const std::string& path) {
    return copyfile(backupname(path), path);
}

bool put24(std::FILE* stream, uint32_t value) {
    uint8_t bytes[3];
    putsize24(bytes, value);
    return stream != nullptr && FileOps::write(bytes, 3, stream) == 3;
}

bool put16(std::FILE* stream, uint32_t value) {
    uint8_t bytes[2];
    putle16(bytes, value);
    return stream != nullptr && FileOps::write(bytes, 2, stream) == 2;
}
