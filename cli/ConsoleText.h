#pragma once
// Console output both programs share: engine messages after the file they concern, and the check of
// a keyboard name given on the command line.
#include <string>

class MessageList;

// "%s: " with the file name, then "%s\n" with the message, for every message in order (standard output).
void printmessages(const std::string& name, const MessageList& messages);

// False, with a message on the standard error stream, when the name would reach outside the
// resource folder.
bool checkkeyboardname(const std::string& keyboard);
