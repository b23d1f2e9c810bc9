#include "style/RestoreBackup.h"

#include "base/FileKind.h"
#include "base/FileLock.h"
#include "base/FileOps.h"
#include "style/FileUtilities.h"
#include "style/SlotJobReport.h"
#include "style/StyleReader.h"
#include "text/Texts.h"

bool restorebackup(const std::string& stylefile, const SlotJobOptions& options, SlotJobResult& result,
                   SlotJobListener* listener) {
    result = SlotJobResult{};
    SlotJobReport report(result, listener);
    const std::string backup = backupname(stylefile);
    if (!report.regularfile(stylefile) || !report.regularfile(backup)) return false;
    if (filekind(backup) != FileKind::regular) {
        report.message(MessageList::Kind::failure, backup, Texts::format("style.job.nobackup", {stylefile}));
        return report.fail(SlotStep::open);
    }
    if (!report.writable(stylefile)) return false;

    // A packing run must not replace the style file between the copy and the removal of the backup.
    FileLock lock(stylefile);
    if (!report.lock(lock, FileLock::Mode::exclusive, stylefile, options)) return false;

    // Whatever took the backup's name is no reason to give up the style file for it.
    {
        StyleReader reader;
        if (!reader.open(backup, 0, 0, 0)) {
            report.messages(reader.messages(), backup);
            report.message(MessageList::Kind::failure, backup, Texts::text("style.job.backupinvalid"));
            return report.fail(SlotStep::open);
        }
    }
    report.progress(SlotProgress::Step::savestyle, -1, stylefile);
    if (!copyfile(stylefile, backup)) {
        report.message(MessageList::Kind::failure, stylefile, Texts::format("style.job.notrestored", {backup}));
        return report.fail(SlotStep::copy);
    }
    if (FileOps::remove(backup.c_str()) != 0)
        report.message(MessageList::Kind::info, backup, Texts::text("style.job.backupkept"));
    return true;
}
