/*
 * Lets outwove extract the demo style and keeps two of its files; for a slot of 0 or more, inwove
 * then packs them and the inputs are deleted.
 */
#include "support/SmallSet.h"

#include <filesystem>
#include <string>

#include "cli/InwoveMain.h"
#include "cli/OutwoveMain.h"
#include "support/InProcess.h"

std::string demostyle() {
    return readfile(std::string(RESOURCE_DIR) + "/demo.sty");
}

void writesmallset(const std::string& dir, int slot) {
    writefile(dir + "/demo.sty", demostyle());
    runinprocess(outwovemain, "outwove", {"-o", "d_", "demo.sty"}, dir);
    for (const auto& [name, bytes] : snapshot(dir))
        if (name != "d_v11.mid" && name != "d_f12.mid") std::filesystem::remove(dir + "/" + name);
    if (slot < 0) return;
    // The loop above also removed any earlier small.sty, so inwove starts without one.
    runinprocess(inwovemain, "inwove", {"-i", "d_", "small.sty", std::to_string(slot)}, dir);
    for (const auto& [name, bytes] : snapshot(dir))
        if (name != "small.sty") std::filesystem::remove(dir + "/" + name);
}
