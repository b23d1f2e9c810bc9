#include "tools/ApplyToVariants.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "base/ChangeSet.h"
#include "base/FileKind.h"
#include "base/ReplacementFile.h"
#include "base/VariantSetLock.h"
#include "midi/MidiWriter.h"
#include "text/Texts.h"
#include "tools/VariantOperation.h"
#include "tools/WholeFile.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

// "MIDI Operation konnte an Datei %s nicht durchgeführt werden"
constexpr int operationfailed = 57709;

// Keeps what the writer reports instead of printing it.
class CollectingWriter : public MidiWriter {
public:
    explicit CollectingWriter(MessageList& messages) : MidiWriter(nullptr), messages_(messages) {}
    // Finishing here, while the object is still a CollectingWriter, lets a late error reach the
    // override above; virtual calls from the base destructor would no longer get there.
    ~CollectingWriter() override { finish(); }
    void error(const char* message) override { messages_.add(message); }
    void warning(const char* message) override { messages_.add(message); }

private:
    // Must outlive the writer: run() declares the list outside the writer's block and reads it
    // afterwards.
    MessageList& messages_;
};

// A processed file waiting to be put in place, with the bytes it replaces.
struct Pending {
    std::string path;
    std::unique_ptr<ReplacementFile> copy;
    // Serves twice: to detect a copy that changes nothing, and to restore the file when a later
    // commit fails.
    std::string original;
};

// The size of a regular file, or 0 when it cannot be told (the reading then fails on its own).
std::uintmax_t filesize(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// A failure that left errno at 0 is reported as an I/O error, since the text for 0 would read like
// success.
std::string systemerror(int number) {
    return std::strerror(number != 0 ? number : EIO);
}

}  // namespace

ApplyToVariants::ApplyToVariants(PreparationTarget target) : target_(std::move(target)) {}

bool ApplyToVariants::fail(const std::string& path, const MessageList& details) {
    failedfile_ = path;
    messages_.add(Texts::format(operationfailed, {path}));
    messages_.append(details);
    return false;
}

bool ApplyToVariants::fail(const std::string& path, const std::string& detail) {
    MessageList details;
    details.add(detail);
    return fail(path, details);
}

bool ApplyToVariants::run(VariantOperation& operation, bool copyback) {
    messages_.clear();
    notices_.clear();
    warnings_.clear();
    changed_.clear();
    processed_ = 0;
    failedfile_.clear();

    // Another run must neither change these files meanwhile nor see them half changed.
    VariantSetLock lock(target_.prefix);
    const bool locked = lock.acquire(copyback ? FileLock::Mode::exclusive : FileLock::Mode::shared, locktimeout_,
                                     [&](const MessageList::Message& message) {
                                         if (message.kind == MessageList::Kind::failure)
                                             messages_.add(message.source + ": " + message.text);
                                         else if (notice_)
                                             notice_(message);
                                         else
                                             notices_.add(message);
                                     });
    if (!locked) return false;

    int count = 0;
    for (int v = 0; v < PreparationTarget::variations; ++v)
        for (int c = 0; c <= PreparationTarget::lastchordvariation(v); ++c)
            if (target_.selected(v, c)) ++count;

    // Every copy is written out before any file is replaced; the destructors remove what is left.
    std::vector<Pending> pending;
    int place = 0;
    for (int v = 0; v < PreparationTarget::variations; ++v) {
        for (int c = 0; c <= PreparationTarget::lastchordvariation(v); ++c) {
            if (!target_.selected(v, c)) continue;
            const std::string path = target_.variantpath(v, c);
            if (progress_) progress_(path, ++place, count);

            // Only regular files are read: a FIFO would block the reading for ever.
            std::string kind;
            if (filekind(path) == FileKind::missing) continue;
            if (!regularorabsent(path, kind)) return fail(path, Texts::format("tools.unreadable", {path, kind}));
            // A file that could never become a style would only take memory.
            if (const std::uintmax_t size = filesize(path); size > maxvariantfilebytes)
                return fail(path, varianttoolarge(path, size));
            errno = 0;
            if (!operation.open(path.c_str(), nullptr, MidiFile::readmode)) {
                const int why = errno;
                MessageList details = operation.errors();
                operation.close();
                if (details.count() == 0) details.add(Texts::format("tools.unreadable", {path, systemerror(why)}));
                return fail(path, details);
            }
            ++processed_;

            if (!copyback) {
                const bool read = operation.read();
                operation.close();
                for (int i = 0; i < operation.warnings().count(); ++i)
                    warnings_.add(path + ": " + operation.warnings().item(i));
                if (!read) return fail(path, operation.errors());
                continue;
            }

            Pending file{path, nullptr, {}};
            if (!readwholefile(path, file.original)) {
                const int why = errno;
                operation.close();
                return fail(path, Texts::format("tools.unreadable", {path, systemerror(why)}));
            }
            file.copy = std::make_unique<ReplacementFile>(path);
            if (file.copy->file() == nullptr) {
                // A folder, a device or a write-protected file is not replaced; nor is anything when
                // no temporary file can be made beside it.
                const std::string why = file.copy->refused().empty() ? systemerror(errno) : file.copy->refused();
                operation.close();
                return fail(path, Texts::format("tools.refused", {path, why}));
            }
            MessageList written;
            bool read = false;
            bool wrote = false;
            {
                CollectingWriter writer(written);
                writer.open(path.c_str(), file.copy->file(), BufferedFile::writemode);
                operation.setwriter(&writer);
                read = operation.read();
                operation.clearwriter();
                operation.close();
                if (read) {
                    wrote = writer.finish();
                } else {
                    writer.discard();
                }
            }
            for (int i = 0; i < operation.warnings().count(); ++i)
                warnings_.add(path + ": " + operation.warnings().item(i));
            if (!read) return fail(path, operation.errors());
            // A copy that changes nothing replaces nothing, and is dropped before it is synced.
            if (wrote && file.copy->holds(file.original)) {
                file.copy->abandon();
                continue;
            }
            if (!wrote || !file.copy->finish()) {
                if (written.count() == 0) written.add(Texts::format("tools.notemporary", {path, systemerror(errno)}));
                return fail(path, written);
            }
            pending.push_back(std::move(file));
        }
    }

    // One change: after a kill at any moment the next run finds all of them replaced or none.
    ChangeSet change(target_.prefix);
    for (Pending& file : pending) change.replace(std::move(file.copy));
    if (!change.commit(true)) {
        const std::vector<ChangeSet::Outcome>& outcomes = change.outcomes();
        std::size_t failed = 0;
        while (failed < outcomes.size() && outcomes[failed].done) ++failed;
        if (failed == outcomes.size()) failed = 0;
        // Put back what was already replaced, so that the run changes nothing.
        MessageList details;
        details.add(Texts::format("tools.notreplaced", {pending[failed].path}));
        for (std::size_t j = 0; j < failed; ++j)
            if (!replacewholefile(pending[j].path, pending[j].original))
                details.add(Texts::format("tools.notrestored", {pending[j].path}));
        return fail(pending[failed].path, details);
    }
    for (const Pending& file : pending) changed_.push_back(file.path);
    return true;
}
