#pragma once
// Small text checks the reliability tests share: names of temporary files, how often a text holds a
// part, and problem lines joined for a failure message.
#include <string>
#include <vector>

// A file under a temporary name: a target's name with a random part, ending in ".tmp".
inline bool istemporary(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

// How often part occurs in text, overlapping occurrences counted.
inline int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Each line followed by a line break.
inline std::string joinedlines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}
