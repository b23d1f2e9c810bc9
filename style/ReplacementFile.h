#pragma once
// A file written beside its target under a temporary name and renamed over the target only by
// commit(); destroying it uncommitted removes the temporary file, so the target never holds a
// partly written file and keeps its previous contents after every failure.

#include <cstdio>
#include <string>

class ReplacementFile {
public:
    explicit ReplacementFile(const std::string& target);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // The temporary file opened for update, or null when none could be created.
    std::FILE* file() const { return file_; }

    // Closes the file and renames it over the target; with `closeerror` set when the data could not
    // be flushed (the rename is not tried then).
    bool commit(bool& closeerror);

private:
    std::string target_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
};
