/*
 * Finds keyboards by the names of their description files and vets one before use. Listing and
 * checking both resolve names through the resource path, so they look in the same folder. A failed
 * check adds the listing to its message, except for a name that yields no path.
 */
#include "keyboard/KeyboardCatalog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "keyboard/KeyboardDescription.h"
#include "keyboard/ResourcePath.h"
#include "text/Texts.h"

namespace {

constexpr const char* descriptionstart = "krg";
constexpr const char* descriptionend = ".p";

std::string listed() {
    const std::vector<std::string> names = availablekeyboards();
    if (names.empty()) return Texts::format("keyboard.nonethere", {resourcepath("")});
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : " ") + name;
    return Texts::format("keyboard.there", {list});
}

}  // namespace

std::vector<std::string> availablekeyboards() {
    std::vector<std::string> names;
    const std::string where = resourcepath("");
    // With no resource path remembered the lookup yields an empty string, and the current
    // directory is listed instead.
    const std::filesystem::path folder = where.empty() ? std::filesystem::path(".") : std::filesystem::path(where);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        const std::size_t start = std::char_traits<char>::length(descriptionstart);
        const std::size_t tail = std::char_traits<char>::length(descriptionend);
        // At least one character must stand between start and end: "krg.p" has 5 and is skipped,
        // "krgi3.p" has 7 and gives "i3".
        if (file.size() <= start + tail || file.compare(0, start, descriptionstart) != 0 ||
            file.compare(file.size() - tail, tail, descriptionend) != 0)
            continue;
        // A separate code, because an error left in ec would end the loop instead of skipping one
        // entry.
        std::error_code kind;
        if (!it->is_regular_file(kind)) continue;
        names.push_back(file.substr(start, file.size() - start - tail));
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool checkkeyboard(const std::string& name, std::string& message) {
    const std::string path = keyboardpath(name);
    if (path.empty()) {
        message = Texts::format("keyboard.badname", {name});
        return false;
    }
    KeyboardDescription description(path);
    if (!description.isopen()) {
        message = Texts::format("keyboard.notdescribed", {name, path, listed()});
        return false;
    }
    if (description.keyboardname().empty()) {
        message = Texts::format("keyboard.unnamed", {path, listed()});
        return false;
    }
    return true;
}
