#pragma once
// The keyboards described in the resource folder, and the check a conversion makes before it touches
// any file: a keyboard whose description is missing, or names no keyboard, would silently be taken
// for another one.
#include <string>
#include <vector>

// Names N of the description files "krg" + N + ".p" in the resource folder, sorted.
std::vector<std::string> availablekeyboards();

// True when keyboard `name` has a description that names a keyboard; otherwise false with a message
// that names the file looked for and lists the keyboards that are there.
bool checkkeyboard(const std::string& name, std::string& message);
