// prepwove: prepares and checks the variant MIDI files of a style.
#include "cli/PrepwoveMain.h"
#include "cli/ProgramStart.h"

int main(int argc, char** argv) {
    startconsoleprogram(argc, argv);
    return prepwovemain(argc, argv);
}
