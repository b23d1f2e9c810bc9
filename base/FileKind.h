#pragma once
// What kind of thing a name stands for, for the rule that only regular files are read or replaced: a
// FIFO would block a reader forever, and replacing a device or a folder by a regular file destroys it.

#include <string>

enum class FileKind { missing, regular, directory, fifo, device, socket, other };

// The kind of what `path` names, links followed.
FileKind filekind(const std::string& path);
// "a folder", "a FIFO", "a device", "a socket", "something else"; empty for missing and regular.
std::string filekindtext(FileKind kind);
// True when path names a regular file or nothing; else false with `why` set to
// "not a regular file (a FIFO)" and the like.
bool regularorabsent(const std::string& path, std::string& why);
// The same for a kind already looked up.
bool regularorabsent(FileKind kind, std::string& why);
// How a job that touches nothing refuses such a file: `why` + ": it is left alone and nothing was changed".
std::string leftalone(const std::string& why);
// True when path names a regular file that this process may read.
bool readableregular(const std::string& path);
// The end of path's chain of symbolic links (path itself when it is none).
std::string resolvelinks(const std::string& path);
