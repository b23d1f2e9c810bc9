#pragma once
// The dialogs the document and the frame open. The program shows Qt dialogs (QtDialogFactory); tests
// answer instead. Paths and names are UTF-8; an empty path is the user's Cancel, false is Cancel.

#include <string>

class CVelmoraDoc;

class DialogFactory {
public:
    virtual ~DialogFactory() = default;

    // The file dialogs: a new style file (save dialog, "newstyle.sty", asking before an existing file
    // is overwritten), a style file to open, the name to save the open style under.
    virtual std::string newstylefile() = 0;
    virtual std::string openstylefile() = 0;
    virtual std::string savestylefile(const std::string& current) = 0;

    // Dialog 141: the keyboard name, preset with the current one.
    virtual bool keyboard(std::string& name) = 0;
    // Dialog 140: the initialisation style, preset with the current one.
    virtual bool initstyle(std::string& path) = 0;
    // Dialog 100.
    virtual void about() = 0;

    // The property dialogs of a slot (130: the style, 131: its MIDI variant files) and the choice of
    // the MIDI player (132) and sequencer (133). True when they ended with OK.
    virtual bool styleproperties(CVelmoraDoc& document, int slot) = 0;
    virtual bool midiproperties(CVelmoraDoc& document, int slot) = 0;
    virtual bool midiplayer() = 0;
    virtual bool midisequencer() = 0;
};
