// inwove: the variant MIDI files of one style are packed into a slot of a style file.
#include "cli/InwoveMain.h"

int main(int argc, char** argv) { return inwovemain(argc, argv); }
