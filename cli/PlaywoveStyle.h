#pragma once
// playwove on a style file: "playwove STYLE.sty [style#] [-variation Var1] [-cv 1] [-midi keyboard]"
// plays one variant straight from the slot, converted in memory as extracting it would convert it.
// The options of this form are taken out of the command line first, so the rest of playwove reads
// its own options as for a variant file.

#include <string>

#include "base/MessageList.h"
#include "player/VariantSequence.h"

class StyleChoice {
public:
    // Removes the style options (and a style number after a style file) from argv and argc.
    void take(int& argc, char** argv);
    // False, with a message, when an option of the style form was wrong.
    bool valid(MessageList& messages) const;
    // Loads what `file` holds: one variant of a style file's slot, or a variant MIDI file.
    bool load(const std::string& file, VariantSequence& sequence, MessageList& messages) const;
    // What the playing line names: the variant of the slot for a style file, else the file itself.
    std::string describe(const std::string& file) const;

    static bool isstylefile(const std::string& path);

private:
    int slot_ = 0;
    int variation_ = 0;
    int chordvariation_ = 0;
    std::string keyboard_ = "gm";
    std::string fault_;
};
