#include "cli/ConsoleText.h"

#include <cstdio>

#include "keyboard/ResourcePath.h"
#include "base/MessageList.h"

void printmessages(const std::string& name, const MessageList& messages) {
    for (int i = 0; i < messages.count(); ++i) {
        std::printf("%s: ", name.c_str());
        std::printf("%s\n", messages.item(i));
    }
}

bool checkkeyboardname(const std::string& keyboard) {
    if (issafekeyboardname(keyboard)) return true;
    std::fprintf(stderr, "invalid keyboard name %s: a name of the resource folder is expected, not a path\n",
                 keyboard.c_str());
    return false;
}
