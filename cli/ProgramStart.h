#pragma once
// What every console program does before its work: it finds its resources (beside itself, else in
// ../share/velmora), and a write beyond the file size limit (ulimit -f) fails with an error, reported and
// cleaned up like any other, instead of killing the process with a temporary file left behind.

void startconsoleprogram(int argc, char** argv);
