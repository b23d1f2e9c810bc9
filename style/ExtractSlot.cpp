#include "style/ExtractSlot.h"

#include <filesystem>
#include <system_error>

#include "base/FileKind.h"
#include "base/FileLock.h"
#include "base/FileOps.h"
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

// An earlier extraction's file of this name must not survive as if it were this one's, yet it may hold
// hours of editing: it is kept under its backup name. False when it is there and stays.
bool keepasbackup(const std::string& name, bool& kept) {
    kept = false;
    if (filekind(name) != FileKind::regular) return true;
    kept = FileOps::rename(name.c_str(), backupname(name).c_str()) == 0;
    return kept;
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
    if (!report.lock(lock, FileLock::Mode::shared, stylefile, options.locktimeout)) return false;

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

    int backups = 0;
    // Files of earlier extractions that this one does not write again.
    auto setaside = [&](const std::string& output) {
        bool kept = false;
        if (!keepasbackup(output, kept)) {
            report.message(MessageList::Kind::failure, output,
                           Texts::format("style.job.notsetaside", {backupname(output)}));
            ++result.writefailures;
        }
        if (kept) ++backups;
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
            return report.fail(SlotStep::read);
        }
        if (!reader.read()) {
            if (!reader.isempty()) {
                report.messages(reader.messages(), stylefile);
                return report.fail(SlotStep::read);
            }
            result.foundempty = true;
            if (!options.generateempty) {
                setaside(output);
                continue;
            }
        }
        report.progress(SlotProgress::Step::writevariant, variant, output);
        const bool written = reader.writemidi(output, options.keyboard, backupname(output));
        report.messages(reader.notices(), stylefile);
        reader.notices().clear();
        if (!written) {
            report.messages(reader.messages(), output);
            ++result.writefailures;
            if (options.stoponwritefailure) return report.fail(SlotStep::write);
            continue;
        }
        if (reader.backedup()) ++backups;
        // A variant without measures gets no file (without generateempty): an earlier one goes aside.
        if (!reader.wrotefile()) setaside(output);
        if (!result.foundempty) ++result.converted;
        report.progress(SlotProgress::Step::wrotevariant, variant, output);
    }
    if (backups > 0)
        report.message(
            MessageList::Kind::info, options.prefix,
            Texts::format(backups == 1 ? "style.job.keptbackup" : "style.job.keptbackups", {backups, options.prefix}));
    return result.ok();
}
