#pragma once
// The steps every job shares that writes a slot of a style file anew (packslot, clearslot): the checks
// before anything is opened, the lock from the first look at the style file to the rename that replaces
// it (and the shared lock of the variant files, when they are read), the run's own work copy, the probe of the style
// file with its backup (or a new style file made from the initialisation style when there is no valid one, a foreign
// file kept under a name of its own), and at the end the style file written from the work copy. Between begin() and
// finish() the job puts what the slot is to hold into writer()'s builder; an untouched builder empties the slot.

#include <memory>
#include <string>

#include "base/FileLock.h"
#include "base/TemporaryFile.h"
#include "base/VariantSetLock.h"
#include "style/SlotJob.h"
#include "style/SlotJobReport.h"
#include "style/StyleWriter.h"

class SlotRewrite {
public:
    SlotRewrite(SlotJobReport& report, SlotJobResult& result, const SlotJobOptions& options);
    // Closes the work copy and gives it the work file's name once it holds a style file, then lets go
    // of the lock.
    ~SlotRewrite();
    SlotRewrite(const SlotRewrite&) = delete;
    SlotRewrite& operator=(const SlotRewrite&) = delete;

    // Everything up to slot `style` of the work copy opened in writer(). False, with the job ended at
    // its step, when one failed. With `variants` the job reads the variant files of options.prefix:
    // they must be regular files, and the keyboard must be described.
    bool begin(const std::string& stylefile, int style, bool variants);
    StyleWriter& writer() { return writer_; }
    // Writes the style file from the work copy and records its size.
    bool finish();

private:
    SlotJobReport& report_;
    SlotJobResult& result_;
    const SlotJobOptions& options_;
    std::string stylefile_;
    std::unique_ptr<FileLock> lock_;
    std::unique_ptr<VariantSetLock> setlock_;
    std::unique_ptr<TemporaryFile> work_;
    bool publish_ = false;  // the work copy holds a style file: it takes the work file's name at the end
    StyleWriter writer_;
};
