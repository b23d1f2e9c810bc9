// styleinfo: a report of a style file, slot by slot.
#include "cli/StyleinfoMain.h"
#include "cli/ProgramStart.h"

int main(int argc, char** argv) {
    startconsoleprogram(argc, argv);
    return styleinfomain(argc, argv);
}
