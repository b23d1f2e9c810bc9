#pragma once
// Runs one editing operation over every selected variant file of a style, all or nothing.
//
// Each selected file that exists is read through the operation; with copyback, its copy is written
// beside it under a temporary name. Only when every file went through are the changed ones put in
// place (by rename), so a failure anywhere leaves every variant file as it was and no temporary file
// behind; messages() then begins with the numbered message that names the file that failed. A copy
// that came out byte for byte like its file replaces nothing. Without copyback (the suitability
// check) nothing is written at all, so it works on a folder that cannot be written to.
//
// A variant file that does not exist is skipped; one that exists but cannot be read, or is no regular
// file, or is larger than a variant file can be, or may not be replaced, is a failure.
//
// A run holds the lock of the set of variant files (base/VariantSetLock.h): alone when it writes,
// shared when it only reads; the changed files are put in place as one change (base/ChangeSet.h).

#include <functional>
#include <string>
#include <vector>

#include "base/MessageList.h"
#include "tools/PreparationTarget.h"

class VariantOperation;

class ApplyToVariants {
public:
    // Called before each selected variant file with its path, its place among them (from 1) and
    // their number.
    using Progress = std::function<void(const std::string& path, int place, int count)>;

    explicit ApplyToVariants(PreparationTarget target);

    void setprogress(Progress progress) { progress_ = std::move(progress); }
    // Called with what is said while the run goes on: that it waits for another run on these files, or
    // that it finished a change a killed run left. Without it these land in notices().
    using Notice = std::function<void(const MessageList::Message& message)>;
    void setnotice(Notice notice) { notice_ = std::move(notice); }
    // How long a run waits for another one on the same variant files before it gives up.
    void setlocktimeout(double seconds) { locktimeout_ = seconds; }

    // True when every selected file that exists went through the operation (and, with copyback, every
    // changed file was replaced).
    bool run(VariantOperation& operation, bool copyback);

    // After a failure: the message naming the file, then what went wrong.
    const MessageList& messages() const { return messages_; }
    // Warnings of the reading, each after the path of its file ("pop_v11.mid: ...").
    const MessageList& warnings() const { return warnings_; }
    // What was said while no notice callback was set.
    const MessageList& notices() const { return notices_; }
    // The files that were replaced, in the order they were processed.
    const std::vector<std::string>& changed() const { return changed_; }
    // Variant files that existed and were read.
    int processed() const { return processed_; }
    // The variant file that failed, or empty.
    const std::string& failedfile() const { return failedfile_; }

private:
    // Adds the numbered failure message for `path` and the details; false for the caller to return.
    bool fail(const std::string& path, const MessageList& details);
    bool fail(const std::string& path, const std::string& detail);

    PreparationTarget target_;
    Progress progress_;
    Notice notice_;
    double locktimeout_ = 60;
    MessageList messages_;
    MessageList notices_;
    MessageList warnings_;
    std::vector<std::string> changed_;
    int processed_ = 0;
    std::string failedfile_;
};
