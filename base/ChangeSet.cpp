#include "base/ChangeSet.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "base/FileKind.h"
#include "base/FileOps.h"
#include "base/TemporaryFile.h"
#include "text/Texts.h"

namespace {

constexpr const char* journalmark = ".journal";
constexpr std::string_view firstline = "change\n";
constexpr std::string_view lastline = "end\n";
// A journal lists at most a few dozen names; anything larger is not one of ours.
constexpr off_t maxjournalbytes = 1 << 20;

std::string folderof(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// Names in the journal hold from any working folder.
std::string absolutename(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

// A name stored with its length, so that any byte may stand in it.
void putname(std::string& text, const std::string& name) {
    text += ' ';
    text += std::to_string(name.size());
    text += ':';
    text += name;
}

bool writeall(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads a journal as it was written; every step checks that the bytes are there.
class JournalCursor {
public:
    explicit JournalCursor(std::string_view text) : text_(text) {}

    bool take(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    bool atend() const { return at_ == text_.size(); }
    bool name(std::string& name) {
        if (!take(" ")) return false;
        std::size_t length = 0;
        std::size_t digits = 0;
        for (; at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9' && digits < 6; ++at_, ++digits)
            length = length * 10 + static_cast<std::size_t>(text_[at_] - '0');
        if (digits == 0 || !take(":") || length > text_.size() - at_) return false;
        name.assign(text_.substr(at_, length));
        at_ += length;
        return true;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

struct JournalEntry {
    std::string temporary;  // empty for a file only moved aside
    std::string target;
    std::string backup;
};

bool samefolder(const std::string& a, const std::string& b) {
    return std::filesystem::path(a).parent_path() == std::filesystem::path(b).parent_path();
}

// A journal only ever names temporary files beside their targets: a journal that names anything else
// is not one this program wrote, and is not followed.
bool plausible(const JournalEntry& entry) {
    if (entry.target.empty()) return false;
    if (entry.temporary.empty()) return !entry.backup.empty();
    return samefolder(entry.temporary, entry.target) && entry.temporary.size() > 4 &&
           entry.temporary.compare(entry.temporary.size() - 4, 4, ".tmp") == 0;
}

// The entries of the journal's text as far as they are whole; `complete` when it ends as a written
// journal does. Whatever else it holds makes it incomplete: a torn journal decides nothing.
void parsejournal(std::string_view text, std::vector<JournalEntry>& entries, bool& complete) {
    JournalCursor cursor(text);
    complete = false;
    if (!cursor.take(firstline)) return;
    while (!cursor.atend()) {
        if (cursor.take(lastline)) {
            complete = cursor.atend();
            return;
        }
        JournalEntry entry;
        bool whole = false;
        if (cursor.take("replace"))
            whole = cursor.name(entry.temporary) && cursor.name(entry.target) && cursor.name(entry.backup);
        else if (cursor.take("aside"))
            whole = cursor.name(entry.target) && cursor.name(entry.backup);
        if (!whole || !cursor.take("\n") || !plausible(entry)) return;
        entries.push_back(std::move(entry));
    }
}

// A temporary file of ours is never a link.
bool regularfile(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string journalname(const std::string& prefix) {
    return besidename(prefix, ".", journalmark);
}

bool interruptedchange(const std::string& prefix) {
    struct stat info {};
    return lstat(journalname(prefix).c_str(), &info) == 0;
}

bool finishinterruptedchange(const std::string& prefix, int& files, std::string& why) {
    files = 0;
    const std::string journal = journalname(prefix);
    struct stat info {};
    if (lstat(journal.c_str(), &info) != 0) return true;
    if (!S_ISREG(info.st_mode) || info.st_uid != geteuid() || info.st_size > maxjournalbytes) {
        why = Texts::format("file.notjournal", {journal});
        return false;
    }
    std::string text;
    const int fd = ::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = Texts::format("file.journalerror", {journal, std::strerror(errno)});
        return false;
    }
    char buffer[4096];
    bool failed = false;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = true;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (static_cast<off_t>(text.size()) > maxjournalbytes) break;
    }
    ::close(fd);
    if (failed) {
        why = Texts::format("file.journalunreadable", {journal});
        return false;
    }
    std::vector<JournalEntry> entries;
    bool complete = false;
    parsejournal(text, entries, complete);
    if (complete) {
        // The change was decided: what the killed run did not rename yet is renamed now, in order.
        for (const JournalEntry& entry : entries) {
            if (entry.temporary.empty()) {
                if (filekind(entry.target) == FileKind::regular)
                    FileOps::rename(entry.target.c_str(), entry.backup.c_str());
            } else if (regularfile(entry.temporary)) {
                bool backedup = false;
                if (!ReplacementFile::putinplace(entry.temporary, entry.target, entry.backup, backedup)) {
                    why = Texts::format("file.journalnotplaced", {entry.temporary, entry.target});
                    return false;
                }
            }
        }
        files = static_cast<int>(entries.size());
    } else {
        // The change was never decided: its files are dropped and the old ones stay.
        for (const JournalEntry& entry : entries)
            if (!entry.temporary.empty() && regularfile(entry.temporary)) ::unlink(entry.temporary.c_str());
    }
    if (::unlink(journal.c_str()) != 0 && errno != ENOENT) {
        why = Texts::format("file.journalnotremoved", {journal, std::strerror(errno)});
        return false;
    }
    FileOps::syncfolder(folderof(journal).c_str());
    return true;
}

ChangeSet::ChangeSet(std::string prefix) : prefix_(std::move(prefix)), journal_(journalname(prefix_)) {}

ChangeSet::~ChangeSet() = default;

void ChangeSet::replace(std::unique_ptr<ReplacementFile> file) {
    Entry entry;
    entry.target = file->target();
    entry.backup = file->backup();
    entry.file = std::move(file);
    entries_.push_back(std::move(entry));
}

void ChangeSet::setaside(const std::string& target, const std::string& backup) {
    entries_.push_back(Entry{nullptr, target, backup});
}

bool ChangeSet::writejournal() {
    std::string text(firstline);
    for (const Entry& entry : entries_) {
        if (entry.file) {
            text += "replace";
            putname(text, absolutename(entry.file->temporary()));
        } else {
            text += "aside";
        }
        putname(text, absolutename(entry.target));
        putname(text, entry.backup.empty() ? std::string() : absolutename(entry.backup));
        text += '\n';
    }
    text += lastline;
    // Written whole under a name of its own and renamed: a journal under its name is always complete.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = temporaryname(journal_);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return false;
    const bool written = writeall(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), journal_.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    FileOps::syncfolder(folderof(journal_).c_str());
    return true;
}

bool ChangeSet::commit(bool stopatfailure) {
    outcomes_.clear();
    journalfailed_ = false;
    for (const Entry& entry : entries_) outcomes_.push_back(Outcome{entry.target, entry.backup, !entry.file});
    if (entries_.empty()) return true;
    // A single file needs no journal: its own rename is the change.
    const bool withjournal = entries_.size() > 1;
    if (withjournal && !writejournal()) {
        journalfailed_ = true;
        return false;
    }
    if (withjournal) journaled();
    bool ok = true;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        Outcome& outcome = outcomes_[i];
        if (entry.file) {
            bool closeerror = false;
            outcome.done = entry.file->commit(closeerror);
            outcome.backedup = entry.file->backedup();
            outcome.unchanged = entry.file->unchanged();
        } else {
            outcome.done = FileOps::rename(entry.target.c_str(), entry.backup.c_str()) == 0;
            outcome.backedup = outcome.done;
        }
        if (!outcome.done) {
            ok = false;
            if (stopatfailure) break;
            continue;
        }
        placed(static_cast<int>(i));
    }
    // Last: from here on a later job has nothing to finish.
    if (withjournal) {
        ::unlink(journal_.c_str());
        FileOps::syncfolder(folderof(journal_).c_str());
    }
    return ok;
}
