// styleinfo: a report of a style file, slot by slot.
#include "cli/StyleinfoMain.h"

int main(int argc, char** argv) {
    return styleinfomain(argc, argv);
}
