/*
 * Reads a language file line by line into two maps, one by number and one by symbolic key, and
 * looks texts up in them. Parsing goes on after a bad line, so one mistake costs at most its own
 * entry and the continuation lines below it. It may be called again on the same set; entries that
 * are already there win over later ones.
 */
#include "text/TextSet.h"

namespace {

// A number key has at most this many digits, so that it fits an int.
constexpr std::size_t maxnumberdigits = 9;

// The text of an entry with its escapes resolved; an unknown escape stays as written and is reported.
std::string unescape(std::string_view text, std::string& problem) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash as the last character has nothing to escape; it is kept, and the loop never
        // reads beyond the end.
        if (text[i] != '\\' || i + 1 == text.size()) {
            if (text[i] == '\\') problem = "a backslash ends the text";
            result += text[i];
            continue;
        }
        const char next = text[++i];
        switch (next) {
            case 'n':
                result += '\n';
                break;
            case 't':
                result += '\t';
                break;
            case 's':
                result += ' ';
                break;
            case '\\':
                result += '\\';
                break;
            default:
                problem = std::string("unknown escape \\") + next;
                result += '\\';
                result += next;
        }
    }
    return result;
}

std::string lineproblem(int line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

}  // namespace

// Nine digits reach 999999999 at most, which fits an int of 32 bits. Leading zeros are allowed, so
// "007" and "7" name the same entry.
bool TextSet::isnumberkey(std::string_view key) {
    if (key.empty() || key.size() > maxnumberdigits) return false;
    for (char c : key)
        if (c < '0' || c > '9') return false;
    return true;
}

// The leading letter keeps these keys apart from the numbers, so a key can never be valid as both.
bool TextSet::issymbolickey(std::string_view key) {
    if (key.empty() || key[0] < 'a' || key[0] > 'z') return false;
    for (char c : key) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!allowed) return false;
    }
    return true;
}

bool TextSet::parse(std::string_view data, std::vector<std::string>* problems) {
    bool clean = true;
    auto report = [&](int line, const std::string& what) {
        clean = false;
        if (problems != nullptr) problems->push_back(lineproblem(line, what));
    };
    // The entry that a continuation line extends; null after a comment, a blank or a skipped line.
    std::string* current = nullptr;
    int linenumber = 0;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        if (end == std::string_view::npos) end = data.size();
        std::string_view line = data.substr(start, end - start);
        // For a last line without a line break this lands one past the end of the data, which ends
        // the loop.
        start = end + 1;
        ++linenumber;
        // Done before the test for blank lines, so that an empty line of a file with CR LF endings
        // counts as blank.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (line.empty() || line[0] == '#') {
            current = nullptr;
            continue;
        }
        std::string problem;
        if (line[0] == '\t') {
            // The entry stays null here, so each further continuation line of a skipped entry is
            // reported as well.
            if (current == nullptr) {
                report(linenumber, "a continuation line without an entry above it");
                continue;
            }
            *current += '\n';
            *current += unescape(line.substr(1), problem);
            // A bad escape makes the result false, but the text is still added with the escape as
            // written.
            if (!problem.empty()) report(linenumber, problem);
            continue;
        }
        // Cleared before any check of the new line. Otherwise the continuation lines of a skipped
        // entry would be attached to the entry before it.
        current = nullptr;
        // The first tab divides the line; further tabs belong to the text. The key cannot be
        // empty, because a line that starts with a tab was handled above.
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            report(linenumber, "no tab between the key and the text");
            continue;
        }
        const std::string_view key = line.substr(0, tab);
        std::string text = unescape(line.substr(tab + 1), problem);
        if (!problem.empty()) report(linenumber, problem);
        if (isnumberkey(key)) {
            // The key has passed isnumberkey, so the conversion cannot throw. emplace leaves an
            // existing entry untouched, which keeps the first text of a number given twice.
            const auto [entry, added] = numbered_.emplace(std::stoi(std::string(key)), std::move(text));
            if (!added) {
                report(linenumber, "number " + std::string(key) + " is given twice");
                continue;
            }
            // Entries of a std::map do not move when others are added, so this pointer stays good
            // for the continuation lines.
            current = &entry->second;
        } else if (issymbolickey(key)) {
            const auto [entry, added] = named_.emplace(std::string(key), std::move(text));
            if (!added) {
                report(linenumber, "key " + std::string(key) + " is given twice");
                continue;
            }
            current = &entry->second;
        } else {
            // Built by appending: a literal + std::string trips a false -Wrestrict of GCC 12 in release builds.
            std::string what;
            what.append("\"").append(key).append("\" is neither a number nor a key");
            report(linenumber, what);
        }
    }
    return clean;
}

// The pointer leads into the set itself and is good only as long as the set lives.
const std::string* TextSet::find(int number) const {
    const auto found = numbered_.find(number);
    return found != numbered_.end() ? &found->second : nullptr;
}

const std::string* TextSet::find(std::string_view key) const {
    const auto found = named_.find(key);
    return found != named_.end() ? &found->second : nullptr;
}

std::vector<int> TextSet::numbers() const {
    std::vector<int> result;
    result.reserve(numbered_.size());
    for (const auto& entry : numbered_) result.push_back(entry.first);
    return result;
}

std::vector<std::string> TextSet::keys() const {
    std::vector<std::string> result;
    result.reserve(named_.size());
    for (const auto& entry : named_) result.push_back(entry.first);
    return result;
}
