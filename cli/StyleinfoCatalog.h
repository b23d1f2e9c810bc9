#pragma once
// styleinfo -catalog: a catalogue of every style file below some folders, one row per slot, as text,
// CSV or one JSON document, written out as the files are read.

// True when the command line asks for a catalogue (it holds -catalog).
bool iscatalogcommand(int argc, char** argv);
// Runs the catalogue with the command line; the result is the exit status.
int styleinfocatalogmain(int argc, char** argv);
