#include "report/StyleFileLimit.h"

#include <filesystem>
#include <system_error>

#include "base/FileKind.h"

bool acceptablestylefile(const std::string& path, int64_t& bytes, std::string& why) {
    bytes = -1;
    const FileKind kind = filekind(path);
    if (kind == FileKind::missing) {
        why = "cannot find style file";
        return false;
    }
    if (!regularorabsent(kind, why)) return false;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        why = "style file cannot be read";
        return false;
    }
    if (size > static_cast<std::uintmax_t>(maxstylefilebytes)) {
        why = "too large to be a style file: " + std::to_string(size) + " bytes, a style file may have 16 MiB at most";
        return false;
    }
    bytes = static_cast<int64_t>(size);
    return true;
}
