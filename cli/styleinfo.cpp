// styleinfo: a report of a style file, slot by slot.
#include "cli/ProgramStart.h"
#include "cli/StyleinfoMain.h"

int main(int argc, char** argv) {
    startconsoleprogram(argc, argv);
    return styleinfomain(argc, argv);
}
