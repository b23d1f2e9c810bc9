#pragma once
// Ordered texts of an engine operation, in the language the program chose. Operations clear the list
// on entry, add one text per failure and return false; callers show the texts after the file name.
//
// Besides those failure texts a list may carry what a MIDI file reader reported about a file (its
// errors and warnings, headed by the file's name) and lines that stand on their own: diagnostics a
// console shows on its output, and notes it shows on its error stream. Programs choose how to show
// each kind; the engine only says which it is.

#include <string>
#include <string_view>
#include <vector>

class MessageList {
public:
    enum class Kind {
        failure,  // a failure text, shown after the name of the file it concerns
        error,    // a MIDI file reader's error about `source`
        warning,  // a MIDI file reader's warning about `source`
        notice,   // a diagnostic line of its own (the console's standard output)
        info,     // a note on what was done or found (the console's error stream)
    };
    struct Message {
        Kind kind = Kind::failure;
        std::string source;  // the file the message is about; may be empty
        std::string text;
    };

    void add(std::string_view text) { add(Kind::failure, {}, text); }
    void add(Kind kind, std::string_view source, std::string_view text) {
        messages_.push_back(Message{kind, std::string(source), std::string(text)});
    }
    void add(const Message& message) { messages_.push_back(message); }
    // Appends every message of other, in order.
    void append(const MessageList& other);
    int count() const { return static_cast<int>(messages_.size()); }
    // The text of message i; null outside 0 to count() - 1.
    const char* item(int i) const;
    // Message i; null outside 0 to count() - 1.
    const Message* at(int i) const;
    bool contains(std::string_view text) const;
    // How many messages are of the given kind.
    int count(Kind kind) const;
    void clear() { messages_.clear(); }

private:
    std::vector<Message> messages_;
};
