// A stand-in for a MIDI player or sequencer: writes the arguments it was started with into the file
// its first argument names, one a line, so that a test sees what the program would have received.
// The file is written beside and renamed, so it is there whole or not at all.
//
// usage: gui_argrecorder OUTPUT [ARGUMENT...]
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string output = argv[1];
    const std::string partial = output + ".part";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) return 1;
    for (int i = 2; i < argc; ++i) std::fprintf(file, "%s\n", argv[i]);
    if (std::fclose(file) != 0) return 1;
    return std::rename(partial.c_str(), output.c_str()) == 0 ? 0 : 1;
}
