/*
 * Sends console text to the two standard streams. The kind of a message picks its wording and its
 * stream, while a whole list goes to the stream its caller names. Text for standard error follows
 * a flush of standard output.
 */
#include "cli/ConsoleText.h"

#include <unistd.h>

#include <cstdio>

void printmessages(const std::string& name, const MessageList& messages, std::FILE* stream) {
    for (int i = 0; i < messages.count(); ++i) {
        std::fprintf(stream, "%s: ", name.c_str());
        std::fprintf(stream, "%s\n", messages.item(i));
    }
}

bool progressshown() {
    // isatty gives 1 for a terminal and 0 for everything else, failures included.
    return isatty(STDERR_FILENO) == 1;
}

void printmessage(const MessageList::Message& message) {
    const char* source = message.source.c_str();
    const char* text = message.text.c_str();
    switch (message.kind) {
        case MessageList::Kind::failure:
            std::printf("%s: ", source);
            std::printf("%s\n", text);
            break;
        case MessageList::Kind::error:
        case MessageList::Kind::warning: {
            const char* kind = message.kind == MessageList::Kind::error ? "error" : "warning";
            // Standard output is flushed first, so that both streams appear in the order they arose.
            std::fflush(stdout);
            // Without a source the file part is left out: "warning: text" instead of "warning:
            // a.mid: text".
            if (message.source.empty())
                std::fprintf(stderr, "%s: %s\n", kind, text);
            else
                std::fprintf(stderr, "%s: %s: %s\n", kind, source, text);
            break;
        }
        case MessageList::Kind::notice:
            std::printf("%s\n", text);
            std::fflush(stdout);
            break;
        case MessageList::Kind::info:
            std::fflush(stdout);
            std::fprintf(stderr, "%s\n", text);
            break;
    }
}
