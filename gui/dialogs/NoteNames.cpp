/*
 * Builds the display text of note numbers from the texts of the chosen language.
 */
#include "gui/dialogs/NoteNames.h"

#include "gui/app/UiText.h"
#include "text/TextIds.h"

namespace {

constexpr int notes = 128;
constexpr int middlec = 60;

}  // namespace

QString notename(int note) {
    QStringList pitches = uitextlist("notename.pitches");
    // This name goes to the end of the list, after the pitches of the first text.
    pitches << uitext(TextId::pitchnames);
    // Brings negative notes into 0 to 11 too: -1 gives 11, and 60 gives 0.
    const int pitch = ((note % 12) + 12) % 12;
    return uiformat("notename.format", {note, stdtext(pitches.value(pitch)), note / 12 - 1});
}

QStringList notenames() {
    QStringList names;
    for (int note = 0; note < notes; ++note)
        names << (note == middlec ? notename(note) + " " + uitext(TextId::middlec) : notename(note));
    return names;
}
