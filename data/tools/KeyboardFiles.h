#pragma once
// The keyboard description files shipped with the programs, built from one set of tables so that
// every model describes the style numbering the same way. The files in data/ are this output;
// after changing a table, rewrite them with the makekeyboards tool (see makekeyboards.cpp).
#include <string>
#include <vector>

struct KeyboardFile {
    std::string name;  // file name, "krg" + keyboard name + ".p"
    std::string text;
};

std::vector<KeyboardFile> keyboardfiles();
