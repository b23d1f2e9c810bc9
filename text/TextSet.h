#pragma once
// The texts of one language: numbered strings (the resource numbers the programs address them by) and
// texts under symbolic keys ("menu.file"), read from a language file.
//
// A language file is UTF-8 text, one entry per line: the number or the key, a tab, the text. A line
// that begins with a tab continues the entry above it on a new line. Inside a text, \n stands for a
// line break, \t for a tab, \s for a blank (written so at the end of a text, where editors drop blanks)
// and \\ for a backslash. Lines that begin with # are comments; blank lines are skipped.

#include <map>
#include <string>
#include <string_view>
#include <vector>

class TextSet {
public:
    // Adds the entries of a language file. A line that is no entry is skipped; so is an entry whose
    // number or key was given before (the first one stays). Each skipped line is described in
    // `problems` ("line 12: ..."); the result is true when there was none.
    bool parse(std::string_view data, std::vector<std::string>* problems = nullptr);

    // The text, or null when the set has none.
    const std::string* find(int number) const;
    const std::string* find(std::string_view key) const;

    // Every number the set holds, ascending.
    std::vector<int> numbers() const;
    // Every key the set holds, in order.
    std::vector<std::string> keys() const;
    bool empty() const { return numbered_.empty() && named_.empty(); }

    // Digits only, at most nine of them.
    static bool isnumberkey(std::string_view key);
    // Lower-case letters, digits, '.', '_' and '-', starting with a letter.
    static bool issymbolickey(std::string_view key);

private:
    std::map<int, std::string> numbered_;
    std::map<std::string, std::string, std::less<>> named_;
};
