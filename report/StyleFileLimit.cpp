/*
 * Vets a path before a style file is read from it, the file's kind first and its size second; a
 * refusal leaves bytes at -1 and gives the reason in why.
 */
#include "report/StyleFileLimit.h"

#include <filesystem>
#include <system_error>

#include "base/FileKind.h"
#include "text/Texts.h"

bool acceptablestylefile(const std::string& path, int64_t& bytes, std::string& why) {
    bytes = -1;
    const FileKind kind = filekind(path);
    if (kind == FileKind::missing) {
        why = Texts::text("style.notfound");
        return false;
    }
    if (!regularorabsent(kind, why)) return false;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        why = Texts::text("report.unreadable");
        return false;
    }
    // Compared unsigned, before the cast to int64_t; a file of exactly maxstylefilebytes passes.
    if (size > static_cast<std::uintmax_t>(maxstylefilebytes)) {
        why = Texts::format("report.toolarge", {static_cast<long long>(size)});
        return false;
    }
    bytes = static_cast<int64_t>(size);
    return true;
}
