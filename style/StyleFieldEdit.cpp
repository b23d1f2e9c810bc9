/*
 * Both functions take the same path: clear the result, check the file, lock it, open the slot in a
 * StyleWriter and hand that to the caller's function. A step that fails ends the job with false,
 * and the report carries the reason into result. The lock is declared before the writer, so the
 * writer is destroyed first, while the lock is still held.
 */
#include "style/StyleFieldEdit.h"

#include "base/FileLock.h"
#include "style/SlotJobReport.h"
#include "text/Texts.h"

namespace {

// The writer's messages are copied into the report here because the writer itself ends with the
// calling function.
bool openslot(StyleWriter& writer, const std::string& stylefile, int style, SlotJobReport& report) {
    if (writer.openstyle(stylefile, style)) return true;
    report.messages(writer.messages(), stylefile);
    return report.fail(SlotStep::open);
}

}  // namespace

bool readstylefields(const std::string& stylefile, int style, const StyleFieldReading& read,
                     const SlotJobOptions& options, SlotJobResult& result, SlotJobListener* listener) {
    // Clears what an earlier job may have left in the caller's result.
    result = SlotJobResult{};
    SlotJobReport report(result, listener);
    if (!report.regularfile(stylefile)) return false;
    FileLock lock(stylefile);
    if (!report.lock(lock, FileLock::Mode::shared, stylefile, options)) return false;
    StyleWriter writer;
    if (!openslot(writer, stylefile, style, report)) return false;
    read(writer);
    return true;
}

bool writestylefields(const std::string& stylefile, int style, const StyleFieldWriting& write,
                      const SlotJobOptions& options, SlotJobResult& result, SlotJobListener* listener) {
    result = SlotJobResult{};
    SlotJobReport report(result, listener);
    if (!report.regularfile(stylefile)) return false;
    // The writer would open such a file for reading and have every editor fail: said before, not after.
    if (!report.writable(stylefile)) return false;
    // The bytes are changed in place: a packing run meanwhile would rename its copy over them.
    FileLock lock(stylefile);
    if (!report.lock(lock, FileLock::Mode::exclusive, stylefile, options)) return false;
    StyleWriter writer;
    if (!openslot(writer, stylefile, style, report)) return false;
    report.progress(SlotProgress::Step::savestyle, -1, stylefile);
    if (!write(writer)) {
        report.message(MessageList::Kind::failure, stylefile, Texts::text("style.job.fieldnotwritten"));
        return report.fail(SlotStep::save);
    }
    return true;
}
