#include "style/PackSlot.h"

#include <filesystem>
#include <system_error>

#include "style/FileUtilities.h"
#include "style/SlotJobReport.h"
#include "style/StyleWriter.h"

namespace {

// A file that holds bytes but is no style file is somebody's data: it must not vanish silently.
bool holdsdata(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return !error && size > 0;
}

// Passes each variant file's progress and messages on as the writer loads them.
class LoadReport : public VariantLoadListener {
public:
    LoadReport(SlotJobReport& report, StyleWriter& writer, const std::string& prefix)
        : report_(report), writer_(writer), prefix_(prefix) {}
    void loading(int variant, const std::string& file) override {
        report_.progress(SlotProgress::Step::loadvariant, variant, file);
    }
    void loaded(int, const std::string&, bool) override {
        report_.messages(writer_.messages(), prefix_, reported_);
        reported_ = writer_.messages().count();
    }
    // The messages that came after the last file.
    void finish() { report_.messages(writer_.messages(), prefix_, reported_); }

private:
    SlotJobReport& report_;
    StyleWriter& writer_;
    std::string prefix_;
    int reported_ = 0;
};

}  // namespace

bool packslot(const std::string& stylefile, int style, const SlotJobOptions& options, SlotJobResult& result,
              SlotJobListener* listener) {
    result = SlotJobResult{};
    SlotJobReport report(result, listener);
    if (!report.keyboardusable(options.keyboard)) return false;
    StyleWriter::setautoretrigger(options.retrigger);
    const std::string& workfile = options.workfile;

    StyleWriter writer;
    const bool exists = writer.openstyle(stylefile, style);
    writer.close();
    // A style file that is there but fails to read is neither missing nor foreign: it is left alone.
    if (!exists && writer.unreadable()) {
        report.messages(writer.messages(), stylefile);
        return report.fail(SlotStep::probe);
    }

    if (exists) {
        if (!makebackup(stylefile)) {
            report.messages(writer.messages(), stylefile);
            return report.fail(SlotStep::backup);
        }
        if (!copyfile(workfile, stylefile)) {
            report.messages(writer.messages(), stylefile);
            return report.fail(SlotStep::copy);
        }
    } else {
        if (holdsdata(stylefile)) {
            if (!makebackup(stylefile)) return report.fail(SlotStep::backup);
            report.message(MessageList::Kind::info, stylefile,
                           stylefile + " is not a valid style file; its contents are kept in " + backupname(stylefile));
        }
        report.progress(SlotProgress::Step::createstyle, -1, workfile);
        if (!writer.createfrominit(workfile, options.initstyle)) {
            report.messages(writer.messages(), workfile);
            return report.fail(SlotStep::create);
        }
        result.created = true;
    }

    report.progress(SlotProgress::Step::openstyle, -1, workfile);
    if (!writer.openstyle(workfile, style)) {
        report.messages(writer.messages(), workfile);
        return report.fail(SlotStep::openwork);
    }

    report.progress(SlotProgress::Step::loadvariants, -1, options.prefix);
    LoadReport loads(report, writer, options.prefix);
    const bool loaded = writer.loadvariants(options.prefix, options.keyboard, &loads);
    // Events that could not be stored as they were are reported although the packing goes on.
    loads.finish();
    if (!loaded) return report.fail(SlotStep::load);

    report.progress(SlotProgress::Step::savestyle, -1, stylefile);
    if (!writer.insertstyle(stylefile)) {
        report.messages(writer.messages(), stylefile);
        return report.fail(SlotStep::save);
    }
    writer.close();

    std::error_code error;
    const auto length = std::filesystem::file_size(stylefile, error);
    if (!error) {
        result.filesize = static_cast<long>(length);
        result.toolarge = result.filesize > keyboardfilelimit;
    }
    return true;
}
