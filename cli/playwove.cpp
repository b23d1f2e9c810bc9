// playwove: a variant MIDI file played in a loop, or rendered into a WAV file.
#include "cli/PlaywoveMain.h"

int main(int argc, char** argv) {
    return playwovemain(argc, argv);
}
