// Writes the shipped keyboard description files into a folder, normally the source data folder:
//   cmake --build <build> --target makekeyboards && <build>/bin/makekeyboards data
// A test compares the checked-in files with this output, so both must be committed together.
#include "data/tools/KeyboardFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makekeyboards <folder>\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    for (const KeyboardFile& file : keyboardfiles()) {
        const std::filesystem::path path = folder / file.name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << file.text;
        out.close();
        if (!out) {
            std::fprintf(stderr, "%s: cannot write\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
