#include "style/RenameSlot.h"

#include <unistd.h>

#include "base/FileKind.h"
#include "base/FileLock.h"
#include "style/SlotJobReport.h"
#include "style/StyleWriter.h"

bool renameslot(const std::string& stylefile, int style, const std::string& name, const SlotJobOptions& options,
                SlotJobResult& result, SlotJobListener* listener) {
    result = SlotJobResult{};
    SlotJobReport report(result, listener);
    if (!report.regularfile(stylefile)) return false;
    if (filekind(stylefile) == FileKind::regular && access(stylefile.c_str(), W_OK) != 0) {
        report.message(MessageList::Kind::failure, stylefile, "write protected: nothing was changed");
        return report.fail(SlotStep::protect);
    }
    // The bytes are changed in place: a packing run meanwhile would rename its copy over them.
    FileLock lock(stylefile);
    if (!report.lock(lock, FileLock::Mode::exclusive, stylefile, options.locktimeout)) return false;

    StyleWriter writer;
    if (!writer.openstyle(stylefile, style)) {
        report.messages(writer.messages(), stylefile);
        return report.fail(SlotStep::open);
    }
    report.progress(SlotProgress::Step::savestyle, -1, stylefile);
    if (!writer.setname(name)) {
        report.message(MessageList::Kind::failure, stylefile, "the style name could not be written");
        return report.fail(SlotStep::save);
    }
    return true;
}
