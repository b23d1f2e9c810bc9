#pragma once
// Where a program finds its data (keyboard descriptions, the initialisation style, the help pages): beside
// itself first, as in a build tree or an unpacked copy, then in ../share/velmora from its own folder, as
// installed (programs in bin/, data in share/velmora/).
#include <string>

// The data folder of the program at `programpath`, with a separator at its end; the program's own folder
// when neither holds the data, so that messages name a place it was looked for. Empty for an empty path
// (names then resolve as given).
std::string datafolder(const std::string& programpath);
