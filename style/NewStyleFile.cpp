/*
 * Creates a style file from the initialisation style in a fixed order: check the name, take the
 * exclusive lock, back up what is there, then write. Each step that fails ends the job before the
 * next one starts.
 */
#include "style/NewStyleFile.h"

#include <filesystem>
#include <system_error>

#include "base/FileKind.h"
#include "base/FileLock.h"
#include "style/FileUtilities.h"
#include "style/SlotJobReport.h"
#include "style/StyleWriter.h"
#include "text/Texts.h"

namespace {

// An empty file is no loss, so it needs no backup.
bool holdsbytes(const std::string& path) {
    // On failure file_size returns the largest value, which would pass the test for more than 0,
    // so the error code has to be checked as well.
    std::error_code error;
    return filekind(path) == FileKind::regular && std::filesystem::file_size(path, error) > 0 && !error;
}

}  // namespace

bool newstylefile(const std::string& stylefile, const SlotJobOptions& options, SlotJobResult& result,
                  SlotJobListener* listener) {
    result = SlotJobResult{};
    SlotJobReport report(result, listener);
    if (!report.regularfile(stylefile)) return false;
    FileLock lock(stylefile);
    if (!report.lock(lock, FileLock::Mode::exclusive, stylefile, options)) return false;
    if (holdsbytes(stylefile) && !makebackup(stylefile)) {
        report.message(MessageList::Kind::failure, stylefile,
                       Texts::format("style.job.nobackupkept", {backupname(stylefile)}));
        return report.fail(SlotStep::backup);
    }
    report.progress(SlotProgress::Step::createstyle, -1, stylefile);
    StyleWriter writer;
    const bool written = writer.createfrominit(stylefile, options.initstyle);
    // Passed on before the verdict, so messages of a successful run are reported too.
    report.messages(writer.messages(), stylefile);
    if (!written) return report.fail(SlotStep::create);
    result.created = true;
    return true;
}
