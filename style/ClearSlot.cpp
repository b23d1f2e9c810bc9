/*
 * Runs a slot rewrite with no variants supplied between begin() and finish(), which leaves the
 * slot empty; finish() is skipped when begin() fails.
 */
#include "style/ClearSlot.h"

#include "style/SlotJobReport.h"
#include "style/SlotRewrite.h"

bool clearslot(const std::string& stylefile, int style, const SlotJobOptions& options, SlotJobResult& result,
               SlotJobListener* listener) {
    result = SlotJobResult{};
    SlotJobReport report(result, listener);
    SlotRewrite rewrite(report, result, options);
    return rewrite.begin(stylefile, style, false) && rewrite.finish();
}
