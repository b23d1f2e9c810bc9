/*
 * Resolves a wanted port name to an index in a list, first by exact comparison, then by a search
 * that ignores case and must give a single hit; otherwise it adds a message fitting the kind of
 * port and returns -1.
 */
#include "player/PortOutput.h"

#include <algorithm>
#include <cctype>

#include "text/Texts.h"

namespace {

std::string lowered(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF, which bytes above 127 can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

int PortOutput::choose(const std::vector<std::string>& names, const std::string& wanted, MessageList& messages,
                       Kind kind) {
    const bool input = kind == Kind::input;
    // An empty text is contained in every name, so it would pick the port whenever just one
    // exists.
    if (wanted.empty()) {
        messages.add(Texts::text(input ? "player.msg.inputunnamed" : "player.msg.outputunnamed"));
        return -1;
    }
    // Exact names go first, so with "Piano" and "Piano 2" listed, "Piano" gives 0, while "piano"
    // matches both and fails.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == wanted) return static_cast<int>(i);
    std::vector<size_t> matches;
    const std::string part = lowered(wanted);
    for (size_t i = 0; i < names.size(); ++i)
        if (lowered(names[i]).find(part) != std::string::npos) matches.push_back(i);
    if (matches.size() == 1) return static_cast<int>(matches[0]);
    if (matches.empty()) {
        std::string known;
        for (const std::string& name : names) known += (known.empty() ? "" : ", ") + name;
        if (known.empty())
            messages.add(Texts::format(input ? "player.msg.inputnone" : "player.msg.outputnone", {wanted}));
        else
            messages.add(Texts::format(input ? "player.msg.inputamong" : "player.msg.outputamong", {wanted, known}));
        return -1;
    }
    std::string several;
    for (size_t i : matches) several += (several.empty() ? "" : ", ") + names[i];
    messages.add(Texts::format(input ? "player.msg.inputseveral" : "player.msg.outputseveral", {wanted, several}));
    return -1;
}
