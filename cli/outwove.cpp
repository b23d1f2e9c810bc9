// outwove: one style slot of a style file becomes its 36 variant MIDI files.
#include "cli/OutwoveMain.h"
#include "cli/ProgramStart.h"

int main(int argc, char** argv) {
    startconsoleprogram(argc, argv);
    return outwovemain(argc, argv);
}
