#pragma once
// Keeps two runs from interleaving on one file: an advisory lock on a small lock file beside it, which
// still holds when the file itself is renamed over (a lock on the file's own inode would not). Runs that
// only read share the lock; a run that replaces the file holds it alone, from its first look at the
// file to the final rename. The lock file goes when the last holder lets go.
//
// Where no lock file can be made (a folder the user may not write), nobody can replace the file there
// either, and the lock is taken as held.

#include <functional>
#include <string>

class FileLock {
public:
    enum class Mode { shared, exclusive };

    explicit FileLock(const std::string& target);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock, waiting while another run holds it: `waiting` is called once when that happens;
    // after `timeoutseconds` it gives up (false), and so it does as soon as `cancelled` says true.
    bool acquire(Mode mode, double timeoutseconds, const std::function<void()>& waiting = {},
                 const std::function<bool()>& cancelled = {});
    void release();

private:
    // One attempt: true when the lock was taken or cannot be had at all (no lock file possible).
    bool tryacquire(Mode mode);

    std::string lockpath_;  // the lock file's name
    int fd_ = -1;
};
