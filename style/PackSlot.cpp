#include "style/PackSlot.h"

#include "style/SlotJobReport.h"
#include "style/SlotRewrite.h"
#include "style/StyleWriter.h"

namespace {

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
    SlotRewrite rewrite(report, result, options);
    if (!rewrite.begin(stylefile, style, true)) return false;

    StyleWriter& writer = rewrite.writer();
    report.progress(SlotProgress::Step::loadvariants, -1, options.prefix);
    LoadReport loads(report, writer, options.prefix);
    const bool loaded = writer.loadvariants(options.prefix, options.keyboard, &loads);
    // Events that could not be stored as they were are reported although the packing goes on.
    loads.finish();
    if (!loaded) return report.fail(SlotStep::load);
    return rewrite.finish();
}
