#include "style/ReplacementFile.h"

#include <filesystem>
#include <system_error>

#include "midi/FileOps.h"

namespace {

// Names tried for the temporary file beside a target before giving up.
constexpr int temporaryattempts = 100;

}  // namespace

ReplacementFile::ReplacementFile(const std::string& target) {
    std::error_code ec;
    target_ = target;
    // Replace what a link points to, not the link.
    if (std::filesystem::is_symlink(target_, ec)) {
        const std::filesystem::path resolved = std::filesystem::canonical(target_, ec);
        if (!ec) target_ = resolved.string();
    }
    for (int i = 0; i < temporaryattempts && file_ == nullptr; ++i) {
        temporary_ = target_ + ".tmp" + (i ? std::to_string(i) : std::string());
        // Exclusive creation: an existing file of that name is never clobbered. Only a taken name is
        // worth another try; any other failure ends the search at once.
        file_ = FileOps::open(temporary_.c_str(), "wbx");
        if (file_ == nullptr && !std::filesystem::exists(temporary_, ec)) break;
    }
    if (file_ == nullptr) temporary_.clear();
}

ReplacementFile::~ReplacementFile() {
    if (file_ != nullptr) FileOps::close(file_);
    if (!temporary_.empty()) FileOps::remove(temporary_.c_str());
}

bool ReplacementFile::commit(bool& closeerror) {
    closeerror = false;
    if (file_ == nullptr) return false;
    const bool flushed = FileOps::flush(file_) == 0 && !FileOps::error(file_);
    const bool closed = FileOps::close(file_) == 0;
    file_ = nullptr;
    if (!flushed || !closed) {
        closeerror = true;
        return false;
    }
    std::error_code ec;
    const auto status = std::filesystem::status(target_, ec);
    if (!ec && std::filesystem::exists(status)) std::filesystem::permissions(temporary_, status.permissions(), ec);
    if (FileOps::rename(temporary_.c_str(), target_.c_str()) != 0) return false;
    temporary_.clear();
    return true;
}
