#pragma once
// A job's progress as the status pane shows it, in the words of the chosen set, handed to the job's
// runner on the job's own thread: the steps of the slot jobs, the messages that arise (all of them, or
// the notes only), and the wait for another program that works on the style file.

#include "gui/app/JobRunner.h"
#include "style/SlotJob.h"

class JobStatus : public SlotJobListener {
public:
    enum class Messages { all, notes };

    explicit JobStatus(JobRunner::Control& control, Messages shown = Messages::all)
        : control_(control), shown_(shown) {}
    void progress(const SlotProgress& p) override;
    void message(const MessageList::Message& m) override;
    // Only the packing names its last step.
    void packing() { packing_ = true; }

private:
    JobRunner::Control& control_;
    Messages shown_;
    bool packing_ = false;
};
