#include "style/ExtractSlot.h"

#include <filesystem>

#include "base/ChangeSet.h"
#include "base/FileKind.h"
#include "base/FileLock.h"
#include "base/VariantSetLock.h"
#include "style/FileUtilities.h"
#include "style/SlotJobReport.h"
#include "style/StyleReader.h"
#include "text/Texts.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

// The folder the variant files go to.
std::string outputfolder(const std::string& prefix) {
    const std::filesystem::path folder = std::filesystem::path(prefix + "x").parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

}  // namespace

bool extractslot(const std::string& stylefile, int style, const SlotJobOptions& options, SlotJobResult& result,
                 SlotJobListener* listener) {
    result = SlotJobResult{};
    SlotJobReport report(result, listener);
    if (!report.keyboardusable(options.keyboard)) return false;
    // Nothing is opened before every file of the job is known to be one that may be read or replaced.
    if (!report.regularfile(stylefile)) return false;
    const std::string folder = outputfolder(options.prefix);
    if (filekind(folder) != FileKind::directory) {
        report.message(MessageList::Kind::failure, folder, Texts::text("style.job.nofolder"));
        return report.fail(SlotStep::output);
    }
    for (int variant = 0; variant < stylevariants; ++variant)
        if (!report.regularfile(variantfilename(options.prefix, variant))) return false;

    // A run that packs into this style file meanwhile would make the slot read here half old, half new.
    FileLock lock(stylefile);
    if (!report.lock(lock, FileLock::Mode::shared, stylefile, options)) return false;
    // Always after the style file's lock, so that two jobs never wait for each other.
    VariantSetLock setlock(options.prefix);
    if (!report.lock(setlock, FileLock::Mode::exclusive, options)) return false;

    // The file and the slot are validated before any output file is touched, so a wrong name or number
    // costs nothing. The same reader then serves every variant: the style file is read once, and the
    // keyboard descriptions are loaded once for the whole job.
    StyleReader reader;
    reader.stoponinvalid_ = options.stoponinvalid;
    if (!reader.open(stylefile, style, 0, 0)) {
        report.messages(reader.messages(), stylefile);
        return report.fail(SlotStep::open);
    }
    if (!reader.read() && !reader.isempty()) {
        report.messages(reader.messages(), stylefile);
        return report.fail(SlotStep::open);
    }
    reader.generateempty_ = options.generateempty;

    // Every file is written out first and all are put in place as one change at the end, so that a
    // kill leaves the earlier extraction or this one, never half of each.
    ChangeSet change(options.prefix);
    // An earlier extraction's file that this one does not write again must not survive as if it were
    // this one's, yet it may hold hours of editing: it goes to its backup name.
    auto setaside = [&](const std::string& output) {
        if (filekind(output) == FileKind::regular) change.setaside(output, backupname(output));
    };
    // Puts the change in place and says what it kept; then the job's verdict.
    auto finishchange = [&](bool verdict) {
        change.commit(false);
        if (change.journalfailed())
            report.message(MessageList::Kind::failure, options.prefix, Texts::text("style.job.nojournal"));
        int backups = 0;
        for (const ChangeSet::Outcome& outcome : change.outcomes()) {
            if (outcome.backedup) ++backups;
            if (outcome.done) continue;
            ++result.writefailures;
            if (change.journalfailed()) continue;
            report.message(MessageList::Kind::failure, outcome.target,
                           outcome.aside ? Texts::format("style.job.notsetaside", {outcome.backup})
                                         : Texts::format("style.job.notinplace", {outcome.target}));
        }
        if (backups > 0)
            report.message(MessageList::Kind::info, options.prefix,
                           Texts::format(backups == 1 ? "style.job.keptbackup" : "style.job.keptbackups",
                                         {backups, options.prefix}));
        return verdict && result.ok();
    };
    for (int variant = 0; variant < stylevariants; ++variant) {
        const std::string output = variantfilename(options.prefix, variant);
        // Once the style is known to be empty the remaining names are only cleared.
        if (result.foundempty && !options.generateempty) {
            setaside(output);
            continue;
        }
        report.progress(SlotProgress::Step::readvariant, variant, output);
        if (!reader.choosevariant(indexvariation(variant), indexchordvariation(variant))) {
            report.messages(reader.messages(), stylefile);
            return finishchange(report.fail(SlotStep::read));
        }
        if (!reader.read()) {
            if (!reader.isempty()) {
                report.messages(reader.messages(), stylefile);
                return finishchange(report.fail(SlotStep::read));
            }
            result.foundempty = true;
            if (!options.generateempty) {
                setaside(output);
                continue;
            }
        }
        report.progress(SlotProgress::Step::writevariant, variant, output);
        const bool written = reader.writemidi(output, options.keyboard, backupname(output), &change);
        report.messages(reader.notices(), stylefile);
        reader.notices().clear();
        if (!written) {
            report.messages(reader.messages(), output);
            ++result.writefailures;
            if (options.stoponwritefailure) return finishchange(report.fail(SlotStep::write));
            continue;
        }
        // A variant without measures gets no file (without generateempty): an earlier one goes aside.
        if (!reader.wrotefile()) setaside(output);
        if (!result.foundempty) ++result.converted;
        report.progress(SlotProgress::Step::wrotevariant, variant, output);
    }
    return finishchange(true);
}
