/*
 * Puts together the --version answer as one string of four lines; it already ends in a newline, so
 * a caller adds none.
 */
#include "base/VersionText.h"

#include "base/ProgramVersion.h"

std::string versiontext(const std::string& program) {
    return program + " (velmora) " + programversion +
           "\n"
           "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}
