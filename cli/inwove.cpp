// inwove: the variant MIDI files of one style are packed into a slot of a style file.
#include "cli/InwoveMain.h"
#include "cli/ProgramStart.h"

int main(int argc, char** argv) {
    startconsoleprogram(argc, argv);
    return inwovemain(argc, argv);
}
