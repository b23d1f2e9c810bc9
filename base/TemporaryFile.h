#pragma once
// A file of one run's own beside a given name: created empty and exclusively under a short random
// name in that name's folder, so that no other run ever sees or touches it, and removed again when the
// object goes unless it was published under a name of its own.

#include <cstdio>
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
// Creates a new file under a temporaryname() of `near`, exclusively (`mode` holds "x": an existing
// file is never clobbered), and sets `name` to it; only a name that is taken is tried again. Null
// when none could be made, with `name` empty and errno telling why.
std::FILE* createbeside(const std::string& near, const char* mode, std::string& name);
// prefix + the file name of `path` + suffix, in the folder of `path`: the file name is cut so that
// the whole still fits the 255 bytes a file name may hold.
std::string besidename(const std::string& path, const std::string& prefix, const std::string& suffix);
