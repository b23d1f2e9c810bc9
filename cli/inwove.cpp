// inwove: the variant MIDI files of one style are packed into a slot of a style file.
#include "cli/InwoveMain.h"
#include "keyboard/ResourcePath.h"

// Resources are looked up beside the program itself.
int main(int argc, char** argv) {
    setresourcepath(executablepath(argc > 0 ? argv[0] : ""));
    return inwovemain(argc, argv);
}
