/*
 * Sorts what a path leads to into a few kinds, so that callers can turn down what is not a regular
 * file and say why. The checks rest on the stat() in filekind(), while resolvelinks() follows a
 * chain of links by hand.
 */
#include "base/FileKind.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "text/Texts.h"

namespace {

// Links followed before a chain is taken for a loop (the kernel's own limit).
constexpr int maxlinks = 40;

}  // namespace

FileKind filekind(const std::string& path) {
    struct stat info {};
    // stat() follows links, so a link to a regular file counts as regular and a dangling one as
    // missing.
    if (stat(path.c_str(), &info) != 0) return FileKind::missing;
    if (S_ISREG(info.st_mode)) return FileKind::regular;
    if (S_ISDIR(info.st_mode)) return FileKind::directory;
    if (S_ISFIFO(info.st_mode)) return FileKind::fifo;
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return FileKind::device;
    if (S_ISSOCK(info.st_mode)) return FileKind::socket;
    return FileKind::other;
}

std::string filekindtext(FileKind kind) {
    switch (kind) {
        case FileKind::missing:
        case FileKind::regular:
            return {};
        case FileKind::directory:
            return Texts::text("file.kind.folder");
        case FileKind::fifo:
            return Texts::text("file.kind.fifo");
        case FileKind::device:
            return Texts::text("file.kind.device");
        case FileKind::socket:
            return Texts::text("file.kind.socket");
        case FileKind::other:
            break;
    }
    return Texts::text("file.kind.other");
}

bool regularorabsent(const std::string& path, std::string& why) {
    return regularorabsent(filekind(path), why);
}

bool regularorabsent(FileKind kind, std::string& why) {
    // These are the two kinds for which filekindtext() is empty, so the message always has a kind
    // to name.
    if (kind == FileKind::missing || kind == FileKind::regular) return true;
    why = Texts::format("file.notregular", {filekindtext(kind)});
    return false;
}

std::string leftalone(const std::string& why) {
    return Texts::format("file.leftalone", {why});
}

bool readableregular(const std::string& path) {
    return filekind(path) == FileKind::regular && access(path.c_str(), R_OK) == 0;
}

std::string resolvelinks(const std::string& path) {
    std::filesystem::path current(path);
    std::error_code ec;
    // Only links in the last part of the path are followed; a dangling link gives the missing name
    // it points to.
    for (int i = 0; i < maxlinks && std::filesystem::is_symlink(current, ec); ++i) {
        std::filesystem::path next = std::filesystem::read_symlink(current, ec);
        if (ec) break;
        // A relative link counts from its own folder: /a/b/link pointing to ../c becomes
        // /a/b/../c, dots kept.
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current.string();
}
