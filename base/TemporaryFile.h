#pragma once
// A file of one run's own beside a given name: created empty and exclusively under a short random
// name in that name's folder, so that no other run ever sees or touches it, and removed again when the
// object goes unless it was published under a name of its own.

#include <string>

class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& near);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool ok() const { return !path_.empty(); }
    // Empty when none could be made.
    const std::string& path() const { return path_; }
    // Renames the file to `name`; afterwards it is no longer removed.
    bool publish(const std::string& name);

private:
    std::string path_;
};

// A name for a new file beside `near`: its folder, its name cut so that the suffix fits a file name,
// a random part and ".tmp". Not created.
std::string temporaryname(const std::string& near);
