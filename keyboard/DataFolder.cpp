/*
 * Picks a program's data folder by testing two candidates relative to its path for one marker
 * file, with file system errors counting as a miss.
 */
#include "keyboard/DataFolder.h"

#include <filesystem>
#include <system_error>

namespace {

// The file every conversion reads: where it lies, the data lie.
constexpr const char* markerfile = "krgi3.p";

bool holdsdata(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_regular_file(folder / markerfile, error);
}

std::string withseparator(const std::filesystem::path& folder) {
    std::string text = folder.string();
    if (text.empty() || text.back() != std::filesystem::path::preferred_separator)
        text += std::filesystem::path::preferred_separator;
    return text;
}

}  // namespace

std::string datafolder(const std::string& programpath) {
    if (programpath.empty()) return std::string();
    const std::filesystem::path beside = std::filesystem::path(programpath).parent_path();
    if (holdsdata(beside)) return withseparator(beside);
    // From /opt/v/bin/prog this gives /opt/v/share/velmora: the "bin/.." pair is cancelled in the
    // text alone, without following symbolic links.
    const std::filesystem::path shared = (beside / ".." / "share" / "velmora").lexically_normal();
    if (holdsdata(shared)) return withseparator(shared);
    return withseparator(beside);
}
