#pragma once
// Files beside the programs: keyboard descriptions, the initialisation style, the last replacement list.
// The resource directory is remembered as the path of some file inside it (the running program, or a
// settings value); resourcepath() swaps that file's name for the one asked for. Process-wide state,
// set once at start-up by each program, and guarded: jobs on several threads may resolve names at once.
#include <string>

// Remembers `path`; only its directory part matters. An empty path makes names resolve as given.
void setresourcepath(const std::string& path);
// The remembered path as it stands (each resourcepath() call leaves its result here), as a copy.
std::string rememberedresourcepath();

// `name` in the resource directory. With nothing remembered the result is `name` itself; a remembered
// path without any separator counts as a directory, so a separator is put between it and `name`.
std::string resourcepath(const std::string& name);

// True when `name` can name a keyboard: it must not reach outside the resource directory, so a path
// separator (either slash), "..", or a NUL character make it unusable.
bool issafekeyboardname(const std::string& name);

// The description file "krg" + name + ".p" of keyboard `name` ("i3" when empty); empty when
// issafekeyboardname() refuses the name, which callers then treat as a missing description.
std::string keyboardpath(const std::string& name);

// Path of the running program with links resolved: the kernel's link `selflink` to the executable,
// else argv[0] made absolute when it holds a directory; empty when neither tells where the program
// lives (a bare name found through PATH).
std::string executablepath(const char* argv0, const std::string& selflink = "/proc/self/exe");
