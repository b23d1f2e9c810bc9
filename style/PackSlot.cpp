#include "style/PackSlot.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "base/FileKind.h"
#include "base/FileLock.h"
#include "base/TemporaryFile.h"
#include "style/FileUtilities.h"
#include "style/SlotJobReport.h"
#include "vocabulary/StyleVocabulary.h"
#include "style/StyleWriter.h"

namespace {

// A file that holds bytes but is no style file is somebody's data: it must not vanish silently.
bool holdsdata(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return !error && size > 0;
}

// A name of its own for a file that is no valid style file, beside it: never the backup name, which a
// later run fills with a good copy, and never a file that is there.
std::string keptname(const std::string& stylefile) {
    std::filesystem::path path(stylefile);
    const std::string stem = path.stem().string();
    for (int n = 1;; ++n) {
        path.replace_filename(stem + (n == 1 ? std::string("-invalid") : "-invalid-" + std::to_string(n)) + ".bak");
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return path.string();
    }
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
    // A wrong slot number is refused before anything else: it says nothing about the file.
    if (style < 0 || style >= styleslots) {
        report.message(MessageList::Kind::failure, stylefile, "style number not existing");
        return report.fail(SlotStep::open);
    }
    if (!report.keyboardusable(options.keyboard)) return false;
    // Nothing is opened before every file of the job is known to be one that may be read or replaced.
    if (!report.regularfile(stylefile) || !report.regularfile(options.workfile)) return false;
    for (int v = 0; v < stylevariations; ++v)
        for (int c = 0; c <= lastchordvariation(v); ++c)
            if (!report.regularfile(options.prefix + variantcode(v, c) + ".mid")) return false;
    if (filekind(stylefile) == FileKind::regular && access(stylefile.c_str(), W_OK) != 0) {
        report.message(MessageList::Kind::failure, stylefile, "write protected: nothing was changed");
        return report.fail(SlotStep::protect);
    }
    StyleWriter::setautoretrigger(options.retrigger);

    // From the first look at the style file to the rename that replaces it, no other run may change it.
    FileLock lock(stylefile);
    if (!report.lock(lock, FileLock::Mode::exclusive, stylefile, options.locktimeout)) return false;

    // The work copy is this run's own: another run in the same folder never sees it, and it takes the
    // work file's name only at the end.
    TemporaryFile work(options.workfile);
    if (!work.ok()) {
        report.message(MessageList::Kind::failure, options.workfile, "cannot create the work file");
        return report.fail(SlotStep::copy);
    }
    const std::string& workfile = work.path();
    struct Publish {
        TemporaryFile& work;
        const std::string& name;
        bool complete = false;
        ~Publish() {
            if (complete) work.publish(name);
        }
    } publish{work, options.workfile};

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
            // Not over the backup: that may be the one good copy there is.
            const std::string kept = keptname(stylefile);
            if (!copyfile(kept, stylefile)) return report.fail(SlotStep::backup);
            report.message(MessageList::Kind::info, stylefile,
                           stylefile + " is not a valid style file; its contents are kept in " + kept);
        }
        report.progress(SlotProgress::Step::createstyle, -1, options.workfile);
        if (!writer.createfrominit(workfile, options.initstyle)) {
            report.messages(writer.messages(), options.workfile);
            return report.fail(SlotStep::create);
        }
        result.created = true;
    }
    publish.complete = true;

    report.progress(SlotProgress::Step::openstyle, -1, options.workfile);
    if (!writer.openstyle(workfile, style)) {
        report.messages(writer.messages(), options.workfile);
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
