#include "base/VariantSetLock.h"

#include <cstdio>

#include "base/ChangeSet.h"
#include "text/Texts.h"

namespace {

// The lock file is ".PREFIXvariants.lock": never the lock file of a style file of the prefix's own name,
// which a job may hold at the same time (outwove -o pop.sty pop.sty).
constexpr const char* setmark = "variants";

}  // namespace

VariantSetLock::VariantSetLock(std::string prefix) : prefix_(std::move(prefix)), lock_(prefix_ + setmark) {}

bool VariantSetLock::acquire(FileLock::Mode mode, double timeoutseconds, const Tell& tell,
                             const std::function<bool()>& cancelled, const std::function<void()>& waitbegins) {
    bool told = false;
    const auto waiting = [&] {
        if (told) return;
        told = true;
        tell({MessageList::Kind::info, prefix_, Texts::format("file.waiting", {prefix_})});
        if (waitbegins) waitbegins();
    };
    const auto gaveup = [&] {
        if (cancelled && cancelled()) {
            tell({MessageList::Kind::failure, prefix_, Texts::text("file.setcancelled")});
            return false;
        }
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", timeoutseconds);
        tell({MessageList::Kind::failure, prefix_, Texts::format("file.setbusy", {seconds})});
        return false;
    };
    for (;;) {
        if (!lock_.acquire(mode, timeoutseconds, waiting, cancelled)) return gaveup();
        if (!interruptedchange(prefix_)) return true;
        // Only a holder alone may finish the change: a reader lets go and comes back for it.
        if (mode == FileLock::Mode::shared) {
            lock_.release();
            if (!lock_.acquire(FileLock::Mode::exclusive, timeoutseconds, waiting, cancelled)) return gaveup();
        }
        int files = 0;
        std::string why;
        if (!finishinterruptedchange(prefix_, files, why)) {
            lock_.release();
            tell({MessageList::Kind::failure, prefix_, Texts::format("file.notfinished", {why})});
            return false;
        }
        if (files > 0)
            tell({MessageList::Kind::info, prefix_,
                  Texts::format(files == 1 ? "file.finished.one" : "file.finished.many", {files, prefix_})});
        if (mode == FileLock::Mode::exclusive) return true;
        lock_.release();
    }
}
