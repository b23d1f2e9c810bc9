#pragma once
// The note replacements of "Noten ersetzen": an ordered list of (channel, note) -> (channel, note)
// entries, the first matching entry winning, kept in replacement files (".rpl").
//
// A replacement file is text, one entry a line: channel:note -> channel:note, channels 1 to 16 and
// notes 0 to 127, each number decimal or hexadecimal after "0x", "0X" or "$", white space allowed
// before each number and before ":" and "->". From a ";" on a line is a comment; what follows the
// fourth number is ignored; a CR anywhere is ignored. Lines of any other form, or with a value out of
// range, are skipped without a message. Lines are read whole, whatever their length.

#include <string>
#include <string_view>
#include <vector>

#include "base/MessageList.h"

struct ReplacementEntry {
    int oldchannel = -1;  // 0 to 15
    int oldnote = -1;     // 0 to 127
    int newchannel = -1;
    int newnote = -1;

    bool operator==(const ReplacementEntry&) const = default;
};

class ReplacementList {
public:
    int count() const { return static_cast<int>(entries_.size()); }
    // Null outside 0 to count() - 1.
    const ReplacementEntry* get(int i) const;

    void append(const ReplacementEntry& entry) { entries_.push_back(entry); }
    // i below 0 counts as 0, i at or past the end appends; the entries from i on move up.
    void insertat(int i, const ReplacementEntry& entry);
    // False (nothing changes) for an index outside the list.
    bool replaceat(int i, const ReplacementEntry& entry);
    // False for an index outside the list; the entries behind it move down.
    bool removeat(int i);
    void clear() { entries_.clear(); }

    // Appends the entries of a replacement file. False, with the path and the reason in `messages`,
    // when the file cannot be read, is no regular file (a FIFO would block for good) or holds more
    // than 1 MiB.
    bool load(const std::string& path, MessageList& messages);
    // Writes every entry as one line "%2d:%d -> %2d:%d" (channels counted from 1), replacing the file.
    // False, with the path and the reason in `messages`, when it cannot be written.
    bool save(const std::string& path, MessageList& messages) const;

    // Appends the entries of a replacement file's text.
    void parse(std::string_view text);
    // The entry a line defines; false for a line that defines none.
    static bool parseline(std::string_view line, ReplacementEntry& entry);

    // The first entry for (channel, note) gives the new channel and note; false when none matches.
    bool lookup(int channel, int note, int& newchannel, int& newnote) const;

private:
    std::vector<ReplacementEntry> entries_;
};
