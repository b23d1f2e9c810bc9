#include "style/ExtractSlot.h"

#include <filesystem>
#include <system_error>

#include "base/FileOps.h"
#include "style/SlotJobReport.h"
#include "style/StyleReader.h"
#include "style/StyleVocabulary.h"

namespace {

// An earlier extraction's file of this name must not survive, yet only a file is removed, never a
// folder. False when such a file is there and stays.
bool removeoutput(const std::string& name) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(name, error);
    if (error || !std::filesystem::exists(status) || std::filesystem::is_directory(status)) return true;
    return FileOps::remove(name.c_str()) == 0;
}

}  // namespace

bool extractslot(const std::string& stylefile, int style, const SlotJobOptions& options, SlotJobResult& result,
                 SlotJobListener* listener) {
    result = SlotJobResult{};
    SlotJobReport report(result, listener);
    if (!report.keyboardusable(options.keyboard)) return false;

    // The file and the slot are validated before any output file is deleted, so a wrong name or number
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

    for (int variant = 0; variant < stylevariants; ++variant) {
        const int variation = indexvariation(variant);
        const int chordvariation = indexchordvariation(variant);
        const std::string output = options.prefix + variantcode(variation, chordvariation) + ".mid";
        if (!removeoutput(output)) {
            report.message(MessageList::Kind::failure, output, "cannot remove the file of an earlier extraction");
            ++result.writefailures;
        }
        // Once the style is known to be empty the remaining names are only cleared.
        if (result.foundempty && !options.generateempty) continue;
        report.progress(SlotProgress::Step::readvariant, variant, output);
        if (!reader.choosevariant(variation, chordvariation)) {
            report.messages(reader.messages(), stylefile);
            return report.fail(SlotStep::read);
        }
        if (!reader.read()) {
            if (!reader.isempty()) {
                report.messages(reader.messages(), stylefile);
                return report.fail(SlotStep::read);
            }
            result.foundempty = true;
            if (!options.generateempty) continue;
        }
        report.progress(SlotProgress::Step::writevariant, variant, output);
        const bool written = reader.writemidi(output, options.keyboard);
        report.messages(reader.notices(), stylefile);
        reader.notices().clear();
        if (!written) {
            report.messages(reader.messages(), output);
            ++result.writefailures;
            if (options.stoponwritefailure) return report.fail(SlotStep::write);
            continue;
        }
        if (!result.foundempty) ++result.converted;
        report.progress(SlotProgress::Step::wrotevariant, variant, output);
    }
    return result.ok();
}
