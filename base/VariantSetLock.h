#pragma once
// The lock of a set of variant files (those of one prefix): a hidden lock file beside them, named from
// the prefix (".pop_variants.lock" for pop_v11.mid and the others), held as the style file's lock is
// (base/FileLock.h). Jobs that change the set hold it alone, jobs that only read it share it; a job that
// also locks a style file takes that lock first.
//
// Whoever takes the lock first finishes a change a killed run left unfinished (base/ChangeSet.h), so
// that every job sees the whole set old or the whole set new.

#include <functional>
#include <string>

#include "base/FileLock.h"
#include "base/MessageList.h"

class VariantSetLock {
public:
    explicit VariantSetLock(std::string prefix);
    VariantSetLock(const VariantSetLock&) = delete;
    VariantSetLock& operator=(const VariantSetLock&) = delete;

    using Tell = std::function<void(const MessageList::Message&)>;
    // Takes the lock, waiting for another run as long as `timeoutseconds`, and finishes an interrupted
    // change. `tell` gets the messages: that it waits (once), that it finished a change ("finished an
    // interrupted change of N files of PREFIX"), or, with false, why it gave up.
    // `cancelled`, when given, ends the wait early (false, nothing changed), as the style file's lock does;
    // `waiting`, when given, is called once as the wait begins, after `tell` has said so.
    bool acquire(FileLock::Mode mode, double timeoutseconds, const Tell& tell,
                 const std::function<bool()>& cancelled = {}, const std::function<void()>& waiting = {});
    void release() { lock_.release(); }
    const std::string& prefix() const { return prefix_; }

private:
    std::string prefix_;
    FileLock lock_;
};
