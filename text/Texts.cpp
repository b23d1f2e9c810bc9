/*
 * Sorts the built-in language files into one set per language and answers lookups by number or
 * key. A lookup tries the chosen set, then the English one, and last makes a "#" marker, so it has
 * a text to return in every case. Sets are parsed on first use under a once flag and markers are
 * added under a lock, but choose() changes the shared choice without one and so must run before
 * other threads start.
 */
#include "text/Texts.h"

#include <cctype>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include "text/EmbeddedTexts.h"
#include "text/TextSet.h"

namespace {

// A language's set, read from its built-in files only when a text of it is first wanted: a console
// program that says one English line then reads no other language.
struct LazySet {
    // Views into the built-in table, not copies. With several files for a language their order
    // counts, as the first entry for a number or key stays.
    std::vector<std::string_view> files;
    // A once_flag can be neither copied nor moved, so a LazySet has to be made in place inside the
    // map.
    std::once_flag once;
    TextSet set;

    const TextSet& get() {
        // Threads that ask at the same moment wait here until one of them has parsed the files.
        std::call_once(once, [this] {
            for (std::string_view file : files) set.parse(file);
        });
        return set;
    }
};

struct Library {
    // Map nodes do not move when others are added, so the two pointers below stay valid.
    // std::less<> allows a search by string_view without building a string.
    std::map<std::string, LazySet, std::less<>> sets;
    LazySet* chosen = nullptr;
    LazySet* english = nullptr;
    std::string language = Texts::fallback;
    // Texts for what no set has, made once each so that references to them stay valid; the only part
    // written after start, so it has a lock of its own.
    std::map<std::string, std::string, std::less<>> markers;
    std::mutex markerlock;
};

Library& library() {
    // Built once, even if threads race for it, and never deleted, so returned references hold
    // until the program ends.
    static Library* built = [] {
        auto* made = new Library;
        for (std::size_t i = 0; i < embeddedtextcount; ++i) {
            const EmbeddedText& file = embeddedtexts[i];
            made->sets[file.language].files.emplace_back(file.data, file.size);
        }
        const auto english = made->sets.find(Texts::fallback);
        made->english = english != made->sets.end() ? &english->second : nullptr;
        made->chosen = made->english;
        return made;
    }();
    return *built;
}

const std::string& marker(std::string name) {
    Library& texts = library();
    const std::lock_guard<std::mutex> hold(texts.markerlock);
    auto found = texts.markers.find(name);
    // The reference outlives the lock, which is fine because a marker is not changed or removed
    // once made. A missing number 7 gives "#7".
    if (found == texts.markers.end()) found = texts.markers.emplace(name, "#" + name).first;
    return found->second;
}

}  // namespace

bool Texts::choose(std::string_view language) {
    Library& texts = library();
    const auto found = texts.sets.find(language);
    if (found == texts.sets.end()) {
        // An earlier choice is dropped too: after "de", an unknown language gives English, not
        // German.
        texts.chosen = texts.english;
        texts.language = fallback;
        return false;
    }
    texts.chosen = &found->second;
    texts.language = found->first;
    return true;
}

const std::string& Texts::chosen() {
    return library().language;
}

std::vector<std::string> Texts::languages() {
    std::vector<std::string> result;
    for (const auto& entry : library().sets) result.push_back(entry.first);
    return result;
}

bool Texts::has(std::string_view language) {
    // Goes through set(), so the question alone already parses that language's files; languages()
    // parses none.
    return set(language) != nullptr;
}

const TextSet* Texts::set(std::string_view language) {
    Library& texts = library();
    const auto found = texts.sets.find(language);
    return found != texts.sets.end() ? &found->second.get() : nullptr;
}

const std::string& Texts::text(int number) {
    const Library& texts = library();
    // With English chosen both pointers are the same, and a missing text is looked up twice before
    // the marker is made. Either pointer is null when there is no English set to fall back on.
    for (LazySet* set : {texts.chosen, texts.english})
        if (set != nullptr)
            if (const std::string* found = set->get().find(number)) return *found;
    return marker(std::to_string(number));
}

const std::string& Texts::text(std::string_view key) {
    const Library& texts = library();
    for (LazySet* set : {texts.chosen, texts.english})
        if (set != nullptr)
            if (const std::string* found = set->get().find(key)) return *found;
    return marker(std::string(key));
}

std::string Texts::format(int number, std::initializer_list<TextArgument> arguments) {
    return formattext(text(number), arguments);
}

std::string Texts::format(std::string_view key, std::initializer_list<TextArgument> arguments) {
    return formattext(text(key), arguments);
}

std::string Texts::environmentlanguage(const std::function<const char*(const char*)>& lookup) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = lookup(name);
        // An empty variable counts as unset, and the next name is tried.
        if (value == nullptr || *value == '\0') continue;
        std::string language;
        // "de:en" gives "de" and "C.UTF-8" gives "c", which need not be a language with a set. The
        // cast keeps bytes above 127 from reaching tolower as negative values.
        for (const char* c = value; *c != '\0' && std::string_view("_.@:-").find(*c) == std::string_view::npos; ++c)
            language += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        return language;
    }
    return "";
}
