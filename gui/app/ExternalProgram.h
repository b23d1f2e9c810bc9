#pragma once
// How the MIDI player and the MIDI sequencer chosen in the options menu are started on a variant file:
// the arguments template is split into words as a shell would split it (quotes group words), "<MIDI>"
// is replaced by the file name inside each word, and the program is started directly, as a process of
// its own that nobody waits for. No shell is involved, so a file name with blanks, quotes or other
// characters a shell would act on arrives as one argument and is never run.

#include <QString>
#include <QStringList>

class ExternalProgram {
public:
    static constexpr const char* placeholder = "<MIDI>";

    // The words the program gets for `file`. An empty template is "<MIDI>"; one without the
    // placeholder gets " <MIDI>" appended. A replaced name is not searched again.
    static QStringList arguments(const QString& argumentstemplate, const QString& file);
    // The program and its words as one line, for the user to read: words with blanks or quotes are
    // quoted as the template would write them.
    static QString commandline(const QString& program, const QStringList& arguments);
    // False when the program could not be started.
    static bool start(const QString& program, const QStringList& arguments);
};
