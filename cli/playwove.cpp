// playwove: a variant MIDI file played in a loop, or rendered into a WAV file.
#include "cli/PlaywoveMain.h"
#include "cli/ProgramStart.h"

int main(int argc, char** argv) {
    startconsoleprogram(argc, argv);
    return playwovemain(argc, argv);
}
