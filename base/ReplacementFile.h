#pragma once
// The one way a file of the user's is replaced: the new bytes are written beside the target under a
// temporary name and renamed over it only by commit(); destroying it uncommitted removes the temporary
// file, so the target never holds a partly written file and keeps its previous contents after every
// failure. Every writer of whole files (style files, variant MIDI files, copies) goes through it.
//
// One rule for links and modes: a symbolic link keeps pointing where it did (its target is
// replaced), and a replaced file keeps its mode; a new file gets the usual mode for new files.

#include <cstdio>
#include <string>

class ReplacementFile {
public:
    explicit ReplacementFile(const std::string& target);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // The temporary file opened for writing, or null when none could be created.
    std::FILE* file() const { return file_; }
    // The file that commit() replaces: the given name, or the end of its chain of links.
    const std::string& target() const { return target_; }
    // The temporary file's name while there is one.
    const std::string& temporary() const { return temporary_; }

    // Closes the file and renames it over the target. False when the data could not be written out
    // (`closeerror` set; the rename is not tried then) or the rename failed (`closeerror` clear).
    bool commit(bool& closeerror);
    // Closes and removes the temporary file; the target stays as it was.
    void abandon();

private:
    std::string target_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
};
