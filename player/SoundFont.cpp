#include <filesystem>
#include <system_error>

#include "player/SoundFont.h"

const std::vector<std::string>& systemsoundfontfolders() {
    // Debian's packages (fluid-soundfont-gm, timgm6mb-soundfont) use the first; other systems the second.
    static const std::vector<std::string> folders = {"/usr/share/sounds/sf2", "/usr/share/soundfonts"};
    return folders;
}

std::string findsoundfont(const std::vector<std::string>& folders) {
    // default-GM.sf2 is the system's choice among the installed General MIDI fonts.
    static const char* const names[] = {"default-GM.sf2", "FluidR3_GM.sf2", "default.sf2", "TimGM6mb.sf2"};
    for (const std::string& folder : folders) {
        for (const char* name : names) {
            const std::filesystem::path path = std::filesystem::path(folder) / name;
            std::error_code error;
            if (std::filesystem::is_regular_file(path, error)) return path.string();
        }
    }
    return {};
}
