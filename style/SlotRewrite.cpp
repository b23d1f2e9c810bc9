#include "style/SlotRewrite.h"

#include <filesystem>
#include <system_error>

#include "style/FileUtilities.h"
#include "text/Texts.h"
#include "vocabulary/StyleVocabulary.h"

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

}  // namespace

SlotRewrite::SlotRewrite(SlotJobReport& report, SlotJobResult& result, const SlotJobOptions& options)
    : report_(report), result_(result), options_(options) {}

SlotRewrite::~SlotRewrite() {
    writer_.close();
    if (publish_ && work_) work_->publish(options_.workfile);
    work_.reset();
    setlock_.reset();
    lock_.reset();
}

bool SlotRewrite::begin(const std::string& stylefile, int style, bool variants) {
    stylefile_ = stylefile;
    // A wrong slot number is refused before anything else: it says nothing about the file.
    if (style < 0 || style >= styleslots) {
        report_.message(MessageList::Kind::failure, stylefile, Texts::text("style.noslot"));
        return report_.fail(SlotStep::open);
    }
    if (variants && !report_.keyboardusable(options_.keyboard)) return false;
    // Nothing is opened before every file of the job is known to be one that may be read or replaced.
    if (!report_.regularfile(stylefile) || !report_.regularfile(options_.workfile)) return false;
    if (variants)
        for (int v = 0; v < stylevariations; ++v)
            for (int c = 0; c <= lastchordvariation(v); ++c)
                if (!report_.regularfile(variantfilename(options_.prefix, v, c))) return false;
    if (!report_.writable(stylefile)) return false;
    writer_.setautoretrigger(options_.retrigger);

    // From the first look at the style file to the rename that replaces it, no other run may change it.
    lock_ = std::make_unique<FileLock>(stylefile);
    if (!report_.lock(*lock_, FileLock::Mode::exclusive, stylefile, options_)) return false;
    // The variant files must not change while they are read: their lock is shared, and always taken
    // after the style file's, so that two jobs never wait for each other.
    if (variants) {
        setlock_ = std::make_unique<VariantSetLock>(options_.prefix);
        if (!report_.lock(*setlock_, FileLock::Mode::shared, options_)) return false;
    }

    // The work copy is this run's own: another run in the same folder never sees it, and it takes the
    // work file's name only at the end.
    work_ = std::make_unique<TemporaryFile>(options_.workfile);
    if (!work_->ok()) {
        report_.message(MessageList::Kind::failure, options_.workfile, Texts::text("style.job.noworkfile"));
        return report_.fail(SlotStep::copy);
    }
    const std::string& workfile = work_->path();

    const bool exists = writer_.openstyle(stylefile, style);
    writer_.close();
    // A style file that is there but fails to read is neither missing nor foreign: it is left alone.
    if (!exists && writer_.unreadable()) {
        report_.messages(writer_.messages(), stylefile);
        return report_.fail(SlotStep::probe);
    }

    if (exists) {
        if (!makebackup(stylefile)) return report_.fail(SlotStep::backup);
        if (!copyscratch(workfile, stylefile)) return report_.fail(SlotStep::copy);
    } else {
        if (holdsdata(stylefile)) {
            // Not over the backup: that may be the one good copy there is.
            const std::string kept = keptname(stylefile);
            if (!copyfile(kept, stylefile)) return report_.fail(SlotStep::backup);
            report_.message(MessageList::Kind::info, stylefile,
                            Texts::format("style.job.keptinvalid", {stylefile, kept}));
        }
        report_.progress(SlotProgress::Step::createstyle, -1, options_.workfile);
        if (!writer_.createfrominit(workfile, options_.initstyle, StyleWriter::Target::scratch)) {
            report_.messages(writer_.messages(), options_.workfile);
            return report_.fail(SlotStep::create);
        }
        result_.created = true;
    }
    publish_ = true;

    report_.progress(SlotProgress::Step::openstyle, -1, options_.workfile);
    if (!writer_.openstyle(workfile, style)) {
        report_.messages(writer_.messages(), options_.workfile);
        return report_.fail(SlotStep::openwork);
    }
    return true;
}

bool SlotRewrite::finish() {
    report_.progress(SlotProgress::Step::savestyle, -1, stylefile_);
    if (!writer_.insertstyle(stylefile_)) {
        report_.messages(writer_.messages(), stylefile_);
        return report_.fail(SlotStep::save);
    }
    writer_.close();

    std::error_code error;
    const auto length = std::filesystem::file_size(stylefile_, error);
    if (!error) {
        result_.filesize = static_cast<long>(length);
        result_.toolarge = result_.filesize > keyboardfilelimit;
    }
    return true;
}
