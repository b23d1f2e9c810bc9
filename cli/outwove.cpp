// outwove: one style slot of a style file becomes its 36 variant MIDI files.
#include "cli/OutwoveMain.h"
#include "keyboard/ResourcePath.h"

// Resources are looked up beside the program itself.
int main(int argc, char** argv) {
    setresourcepath(executablepath(argc > 0 ? argv[0] : ""));
    return outwovemain(argc, argv);
}
