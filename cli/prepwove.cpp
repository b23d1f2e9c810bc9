// prepwove: prepares and checks the variant MIDI files of a style.
#include "cli/PrepwoveMain.h"

int main(int argc, char** argv) {
    return prepwovemain(argc, argv);
}
