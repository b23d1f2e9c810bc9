#pragma once
// Console output the programs share: engine messages after the file they concern, and a job listener
// that prints each message of a job as it arises.
#include <cstdio>
#include <string>

#include "base/MessageList.h"
#include "style/SlotJob.h"

// "%s: " with the file name, then "%s\n" with the message, for every message in order (standard output,
// where the converters have always put them; the programs beside them name the standard error stream).
void printmessages(const std::string& name, const MessageList& messages, std::FILE* stream = stdout);

// True when the standard error stream is a terminal: only there do progress lines that end in a carriage
// return make sense; in a log they would pile up.
bool progressshown();

// One message the way the console shows its kind: a failure text after its file on the standard
// output; a MIDI reader's error or warning as "error: " / "warning: " line with its file on the standard
// error stream; a diagnostic line as it is on the standard output; a note on the standard error stream.
void printmessage(const MessageList::Message& message);

// Prints every message of a job as it arises; the programs override progress() with their own lines.
class ConsoleReport : public SlotJobListener {
public:
    void message(const MessageList::Message& message) override { printmessage(message); }
};
