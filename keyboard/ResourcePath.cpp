/*
 * Turns bare file names into paths inside one remembered directory and works out where the running
 * program lies. The remembered path is shared by all threads and a lookup may rewrite it, so even
 * reading it happens under the mutex.
 */
#include "keyboard/ResourcePath.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

constexpr char separator = std::filesystem::path::preferred_separator;

// Jobs on other threads resolve names while the desktop program may set a new path.
std::mutex guard;

// Hands out a reference to the shared string, so callers must hold the guard for as long as they
// use it.
std::string& remembered() {
    static std::string path;
    return path;
}

}  // namespace

void setresourcepath(const std::string& path) {
    const std::lock_guard<std::mutex> hold(guard);
    remembered() = path;
}

std::string rememberedresourcepath() {
    const std::lock_guard<std::mutex> hold(guard);
    return remembered();
}

std::string resourcepath(const std::string& name) {
    const std::lock_guard<std::mutex> hold(guard);
    std::string& path = remembered();
    if (path.empty()) return name;
    const std::size_t last = path.rfind(separator);
    if (last == std::string::npos) {
        path += separator;
        path += name;
    } else {
        // With "/opt/v/prog" remembered, "krgi3.p" gives "/opt/v/krgi3.p", and the next name
        // replaces "krgi3.p" in turn. Names should hold no separator, since the cut comes after
        // the last one.
        path.replace(last + 1, std::string::npos, name);
    }
    return path;
}

bool issafekeyboardname(const std::string& name) {
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find('\0') == std::string::npos && name.find("..") == std::string::npos;
}

std::string keyboardpath(const std::string& name) {
    if (!issafekeyboardname(name)) return std::string();
    return resourcepath("krg" + (name.empty() ? std::string("i3") : name) + ".p");
}

std::string executablepath(const char* argv0, const std::string& selflink) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink(selflink, error);
    if (!error && !self.empty()) return self.string();

    if (argv0 == nullptr) return std::string();
    const std::string given(argv0);
    if (given.find(separator) == std::string::npos) return std::string();
    // An error here falls back to argv[0] as given.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(given, error);
    return error ? given : resolved.string();
}
