#include "cli/PlaywoveStyle.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/FileOps.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

bool samename(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool isdigits(const std::string& text) {
    if (text.empty() || text.size() > 2) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

bool StyleChoice::isstylefile(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(FileOps::open(path.c_str(), "rb"), &FileOps::close);
    char head[4] = {};
    return file && FileOps::read(head, sizeof head, file.get()) == sizeof head && head[0] == 'K' && head[1] == 'O' &&
           head[2] == 'R' && head[3] == 'G';
}

void StyleChoice::take(int& argc, char** argv) {
    int kept = 1;
    bool afterstyle = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasvalue = i + 1 < argc;
        if (arg == "-variation" || arg == "-cv" || arg == "-midi") {
            if (!hasvalue) {
                fault_ = arg + " has no value";
                continue;
            }
            const std::string value = argv[++i];
            if (arg == "-midi") {
                keyboard_ = value;
            } else if (arg == "-cv") {
                chordvariation_ = isdigits(value) ? std::atoi(value.c_str()) - 1 : -1;
                if (chordvariation_ < 0 || chordvariation_ >= stylechordvariations)
                    fault_ = "invalid chord variation " + value + ": 1 to 6 is expected";
            } else {
                variation_ = -1;
                for (int v = 0; v < stylevariations; ++v)
                    if (samename(value, variationname(v))) variation_ = v;
                if (variation_ < 0) fault_ = "invalid variation " + value + ": a name from Var1 to Fill2 is expected";
            }
            afterstyle = false;
            continue;
        }
        // The slot number stands right after the style file.
        if (afterstyle && isdigits(arg)) {
            slot_ = std::atoi(arg.c_str());
            afterstyle = false;
            continue;
        }
        afterstyle = !arg.empty() && arg[0] != '-' && isstylefile(arg);
        argv[kept++] = argv[i];
    }
    argc = kept;
}

bool StyleChoice::valid(MessageList& messages) const {
    if (!fault_.empty()) {
        messages.add(fault_);
        return false;
    }
    if (slot_ < 0 || slot_ >= styleslots) {
        messages.add("style number not existing");
        return false;
    }
    if (!isvariant(variation_, chordvariation_)) {
        messages.add(variationname(variation_) + " has no " + chordvariationname(chordvariation_));
        return false;
    }
    return true;
}

bool StyleChoice::load(const std::string& file, VariantSequence& sequence, MessageList& messages) const {
    if (!isstylefile(file)) return sequence.load(file, messages);
    if (!valid(messages)) return false;
    return sequence.loadslot(file, slot_, variation_, chordvariation_, keyboard_, messages);
}

std::string StyleChoice::describe(const std::string& file) const {
    if (!isstylefile(file)) return file;
    return file + " style " + std::to_string(slot_) + " " + variantname(variation_, chordvariation_);
}
