#pragma once
// Several files of one set (the variant files of a prefix) replaced as one change, so that a kill or a
// power cut at any moment leaves the whole set old or the whole set new, never a mix.
//
// Every new file is first written out under its temporary name (ReplacementFile::finish()). commit()
// then writes a small journal beside the set (which temporary becomes which file, and which backup it
// makes), puts it on the disk, renames the files in, and removes the journal last. A run that is killed
// between the first and the last rename leaves the journal; the next job that takes the set's lock
// (VariantSetLock) finishes the change from it: every listed temporary still there is renamed in.
//
// The journal is the lock's companion: like the lock file it is written and removed with the system's
// own calls, not through the file-operation seam, so that a failed removal can never leave a stale
// journal that would later replay a change.

#include <memory>
#include <string>
#include <vector>

#include "base/ReplacementFile.h"

class ChangeSet {
public:
    // `prefix` names the set; the journal is a hidden file beside it.
    explicit ChangeSet(std::string prefix);
    virtual ~ChangeSet();
    ChangeSet(const ChangeSet&) = delete;
    ChangeSet& operator=(const ChangeSet&) = delete;

    // A file whose new bytes are written out (finish() succeeded), to be put in place by commit(), with
    // the backup it asked for.
    void replace(std::unique_ptr<ReplacementFile> file);
    // A file to be moved to `backup` by commit() (an earlier file that this change does not write again).
    void setaside(const std::string& target, const std::string& backup);
    // Files in the change, in the order they were added.
    int count() const { return static_cast<int>(entries_.size()); }

    // Puts every file in place in order. With `stopatfailure` the first file that cannot be put in place
    // ends the change (the files before it stay replaced: the caller puts them back); else every other
    // file is still done. False when the journal could not be written (nothing was renamed then) or any
    // file failed.
    bool commit(bool stopatfailure);
    // After commit(): the journal could not be written, so nothing was put in place.
    bool journalfailed() const { return journalfailed_; }

    struct Outcome {
        std::string target;
        std::string backup;
        bool aside = false;      // the file was only to be moved to its backup name
        bool done = false;       // in place (or moved aside)
        bool backedup = false;   // the earlier file was kept under its backup name
        bool unchanged = false;  // the target already held the new bytes: nothing to do
    };
    // One per file, in the order they were added.
    const std::vector<Outcome>& outcomes() const { return outcomes_; }

protected:
    // Called once the journal is on the disk, and after each file was put in place (index in the order
    // added), so that a test can stop the process right there.
    virtual void journaled() {}
    virtual void placed(int index) {}

private:
    struct Entry {
        std::unique_ptr<ReplacementFile> file;  // null for a file only moved aside
        std::string target;
        std::string backup;
    };
    bool writejournal();

    std::string prefix_;
    std::string journal_;
    std::vector<Entry> entries_;
    std::vector<Outcome> outcomes_;
    bool journalfailed_ = false;
};

// The journal of the set named by `prefix`.
std::string journalname(const std::string& prefix);
// True when a change of that set was left unfinished by a run that was killed.
bool interruptedchange(const std::string& prefix);
// Finishes such a change; the caller holds the set's lock alone. `files` is the number of files the
// change was about (0 when there was none). False when the journal is there but could not be dealt with
// (it cannot be read or removed, or it is somebody else's), with `why` set.
bool finishinterruptedchange(const std::string& prefix, int& files, std::string& why);
