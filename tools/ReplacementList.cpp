/*
 * Keeps an ordered list of note replacements and converts it to and from text lines such as "1:36
 * -> 10:38". load() checks and reads a file, parse() splits it into lines, and parseline() steps
 * through each with a LineCursor; save() writes the same form back. Channels count from 1 in the
 * text but from 0 in the entries.
 */
#include "tools/ReplacementList.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/FileKind.h"
#include "tools/WholeFile.h"

namespace {

constexpr int channelcount = 16;
constexpr int notecount = 128;
// Values beyond this are out of every range; reading stops growing them there.
constexpr long toolarge = 1L << 20;
// A list of every note of every channel takes some 30 KiB; more is no list.
constexpr std::size_t maxlistbytes = 1u << 20;

// Reads a line after removing every CR and the comment.
class LineCursor {
public:
    explicit LineCursor(std::string_view line) : line_(line) {}

    void skipblanks() {
        while (at_ < line_.size() && (line_[at_] == ' ' || line_[at_] == '\t')) ++at_;
    }
    // Moves on only after a match, so number() can try several prefixes at the same place. at_
    // never passes the end of the line, which substr() requires.
    bool take(std::string_view word) {
        if (line_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    // A decimal number, or a hexadecimal one after "0x", "0X" or "$"; false when none stands here.
    bool number(long& value) {
        skipblanks();
        int base = 10;
        if (take("0x") || take("0X") || take("$")) base = 16;
        value = 0;
        std::size_t digits = 0;
        for (; at_ < line_.size(); ++at_, ++digits) {
            const int digit = digitvalue(line_[at_], base);
            if (digit < 0) break;
            // Once value reaches the limit, further digits are consumed but not added. The largest
            // result is (2^20 - 1) x 16 + 15 = 2^24 - 1, so a long run of digits cannot overflow.
            if (value < toolarge) value = value * base + digit;
        }
        return digits > 0;
    }

private:
    static int digitvalue(char c, int base) {
        if (c >= '0' && c <= '9') return c - '0';
        if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    std::string_view line_;
    std::size_t at_ = 0;
};

bool inrange(long value, int count) {
    return value >= 0 && value < count;
}

}  // namespace

// The pointer goes into the vector: inserting or removing entries can invalidate it. An index out
// of range gives null, which replaceat() and removeat() use as their check.
const ReplacementEntry* ReplacementList::get(int i) const {
    return i >= 0 && i < count() ? &entries_[static_cast<std::size_t>(i)] : nullptr;
}

// Takes any index: a negative one inserts at the front, one at or past the end appends.
void ReplacementList::insertat(int i, const ReplacementEntry& entry) {
    if (i < 0) i = 0;
    if (i >= count()) {
        entries_.push_back(entry);
        return;
    }
    entries_.insert(entries_.begin() + i, entry);
}

bool ReplacementList::replaceat(int i, const ReplacementEntry& entry) {
    if (get(i) == nullptr) return false;
    entries_[static_cast<std::size_t>(i)] = entry;
    return true;
}

bool ReplacementList::removeat(int i) {
    if (get(i) == nullptr) return false;
    entries_.erase(entries_.begin() + i);
    return true;
}

// "1:$24 -> 10:38" becomes {0, 36, 9, 38}. entry is written only after all four numbers have
// passed their range checks, so a rejected line leaves it alone. Whatever follows the fourth
// number is ignored.
bool ReplacementList::parseline(std::string_view raw, ReplacementEntry& entry) {
    std::string line;
    line.reserve(raw.size());
    for (char c : raw) {
        if (c == ';') break;
        if (c != '\r') line += c;
    }
    LineCursor cursor(line);
    long values[4] = {};
    const char* separators[3] = {":", "->", ":"};
    for (int i = 0; i < 4; ++i) {
        if (!cursor.number(values[i])) return false;
        if (i < 3) {
            cursor.skipblanks();
            if (!cursor.take(separators[i])) return false;
        }
    }
    if (!inrange(values[0] - 1, channelcount) || !inrange(values[1], notecount) ||
        !inrange(values[2] - 1, channelcount) || !inrange(values[3], notecount))
        return false;
    entry = {static_cast<int>(values[0] - 1), static_cast<int>(values[1]), static_cast<int>(values[2] - 1),
             static_cast<int>(values[3])};
    return true;
}

// Appends to the entries already there. Lines that do not parse, such as blank or comment lines,
// are skipped silently, and the last line needs no newline.
void ReplacementList::parse(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ReplacementEntry entry;
        if (parseline(text.substr(start, end - start), entry)) entries_.push_back(entry);
        start = end + 1;
    }
}

bool ReplacementList::load(const std::string& path, MessageList& messages) {
    // Only a regular file is read (a FIFO would block for good), and only one of a list's size.
    std::string why;
    if (filekind(path) != FileKind::regular && !regularorabsent(path, why)) {
        messages.add(path + ": " + why);
        return false;
    }
    std::error_code error;
    // When the size cannot be told, the limit handed to readwholefile() still applies.
    if (const std::uintmax_t size = std::filesystem::file_size(path, error); !error && size > maxlistbytes) {
        messages.add(path + ": too large: " + std::to_string(size) +
                     " bytes, a replacement list may have 1 MiB at most");
        return false;
    }
    std::string text;
    if (!readwholefile(path, text, maxlistbytes)) {
        messages.add(path + ": " + std::strerror(errno != 0 ? errno : EIO));
        return false;
    }
    parse(text);
    return true;
}

bool ReplacementList::save(const std::string& path, MessageList& messages) const {
    std::string text;
    for (const ReplacementEntry& e : entries_) {
        char line[64];
        // The padding of "%2d" reads back because number() skips blanks first.
        std::snprintf(line, sizeof line, "%2d:%d -> %2d:%d\n", e.oldchannel + 1, e.oldnote, e.newchannel + 1,
                      e.newnote);
        text += line;
    }
    // Cleared so that an older error is not reported for this write; EIO stands in when none is
    // set.
    errno = 0;
    if (!replacewholefile(path, text)) {
        messages.add(path + ": " + std::strerror(errno != 0 ? errno : EIO));
        return false;
    }
    return true;
}

// The first match wins, so the order of entries matters when two name the same channel and note.
// Without a match, newchannel and newnote keep their values.
bool ReplacementList::lookup(int channel, int note, int& newchannel, int& newnote) const {
    for (const ReplacementEntry& e : entries_) {
        if (e.oldchannel == channel && e.oldnote == note) {
            newchannel = e.newchannel;
            newnote = e.newnote;
            return true;
        }
    }
    return false;
}
