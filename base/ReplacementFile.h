#pragma once
// The one way a file of the user's is replaced: the new bytes are written beside the target under a
// temporary name and renamed over it only by commit(); destroying it uncommitted removes the temporary
// file, so the target never holds a partly written file and keeps its previous contents after every
// failure. Every writer of whole files (style files, variant MIDI files, copies) goes through it.
//
// One rule for links, kinds, rights and durability: a symbolic link keeps pointing where it did (its
// target is replaced); only a regular file is replaced, and only one the user may write; a replaced
// file keeps its mode and, where the process may set them, its owner and group, while a new file gets
// the usual mode for new files; the new bytes are on the disk before the rename, and the rename is
// put on the disk after it, so a power loss leaves the old file or the new one, never an empty one.

#include <cstddef>
#include <cstdio>
#include <string>

class ReplacementFile {
public:
    explicit ReplacementFile(const std::string& target);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // The temporary file opened for writing, or null when none could be created (refused()).
    std::FILE* file() const { return file_; }
    // Why there is no file: empty when there is one; else a text such as "not a regular file (a FIFO)",
    // "write protected" or the system's reason.
    const std::string& refused() const { return refused_; }
    // The temporary file's name while there is one.
    const std::string& temporary() const { return temporary_; }
    // The file replaced (a link's end) and the backup asked for.
    const std::string& target() const { return target_; }
    const std::string& backup() const { return backup_; }

    // Before commit(): an existing target that is to be replaced by different bytes is first renamed to
    // `backup` (one level: an earlier backup of that name is replaced); a target that would get the very
    // same bytes is left as it is.
    void keepbackup(const std::string& backup) { backup_ = backup; }

    // Before commit(), for a writer that holds all the new bytes in memory and has written none of them
    // yet: when a backup is asked for and the target already holds exactly these bytes, the temporary
    // file is removed unwritten and the target left as it is (true, and unchanged()); otherwise false
    // and nothing changed.
    bool keepifsame(const void* bytes, std::size_t size);
    // Before finish(): true when what was written so far is exactly `bytes`, read back from the system
    // with nothing synced, so that a copy that changes nothing can be abandoned before it costs a sync;
    // false also when it cannot be read back.
    bool holds(const std::string& bytes);
    // Closes the file and renames it over the target. False when the data could not be written out
    // (`closeerror` set; the rename is not tried then) or the rename failed (`closeerror` clear).
    bool commit(bool& closeerror);
    // Writes the file out (flushed, on the disk, closed) without putting it in place yet, so that
    // several replacements can all be written out before any of them is renamed; commit() then only
    // renames. False when the data could not be written out (commit() then fails with `closeerror`).
    // Calling it again gives the same answer.
    bool finish();
    // After commit(): the earlier target was kept under the backup name; the target was left alone
    // because it already held the new bytes.
    bool backedup() const { return backedup_; }
    bool unchanged() const { return unchanged_; }
    // Closes and removes the temporary file; the target stays as it was.
    void abandon();

    // The last step of commit(), also for a written-out temporary file whose run was killed before
    // it: the temporary file gets the target's owner and mode, an existing target goes to `backup`
    // (when one is named), and the temporary file takes the target's name.
    static bool putinplace(const std::string& temporary, const std::string& target, const std::string& backup,
                           bool& backedup);

private:
    std::string target_;
    std::string temporary_;
    std::string refused_;
    std::string backup_;
    std::FILE* file_ = nullptr;
    bool backedup_ = false;
    bool unchanged_ = false;
    bool written_ = false;  // finish() wrote the file out completely
};
