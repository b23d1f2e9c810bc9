#pragma once
// Note numbers as the note replacement dialogs show them: "#60 (C4)", the number, the pitch in the
// chosen set's names (the German set calls B "H") and the octave (note / 12 - 1).

#include <QString>
#include <QStringList>

QString notename(int note);
// The 128 names in order; the entry for 60 is followed by a blank and "Mittel-C".
QStringList notenames();
