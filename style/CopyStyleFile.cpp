/*
 * Saves a style file under another name in two steps, source to backup and backup to target, with
 * both steps under the target's lock. Progress and failures go through one SlotJobReport, which
 * fills the result.
 */
#include "style/CopyStyleFile.h"

#include "base/FileKind.h"
#include "base/FileLock.h"
#include "style/FileUtilities.h"
#include "style/SlotJobReport.h"
#include "text/Texts.h"

bool copystylefile(const std::string& source, const std::string& target, const SlotJobOptions& options,
                   SlotJobResult& result, SlotJobListener* listener) {
    result = SlotJobResult{};
    SlotJobReport report(result, listener);
    if (!report.regularfile(source)) return false;
    // Needed besides the check above, since a source has to exist while a target may be new.
    if (filekind(source) != FileKind::regular) {
        report.message(MessageList::Kind::failure, source, Texts::text("style.job.copynosource"));
        return report.fail(SlotStep::open);
    }
    const std::string backup = backupname(target);
    if (!report.regularfile(target) || !report.regularfile(backup)) return false;
    FileLock lock(target);
    if (!report.lock(lock, FileLock::Mode::exclusive, target, options)) return false;
    report.progress(SlotProgress::Step::savestyle, -1, target);
    if (!copyfile(backup, source)) {
        report.message(MessageList::Kind::failure, backup, Texts::format("style.job.copynotwritten", {source}));
        return report.fail(SlotStep::backup);
    }
    // Read from the backup, so both files hold the same bytes even if the source changes in
    // between.
    if (!copyfile(target, backup)) {
        report.message(MessageList::Kind::failure, target, Texts::format("style.job.copynotwritten", {source}));
        return report.fail(SlotStep::copy);
    }
    return true;
}
