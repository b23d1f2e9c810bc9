#pragma once
// The language set the programs show their numbered strings and keyed texts in, chosen once at start.
// Every set is one language file of data/lang built into the program; a language is added by adding
// its file. English is the fallback: a text the chosen set lacks comes from the English set, and one
// that neither has shows as "#" followed by its number or key, so that a gap is seen, not hidden.
// Process-wide state, English until choose() is called. A program chooses once at start, before it
// starts any other thread; after that the sets are only read, so any thread (the player's among them)
// may look texts up at the same time.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "text/TextFormat.h"

class TextSet;

class Texts {
public:
    static constexpr const char* fallback = "en";

    // Makes the set of `language` ("de", "en") the one used from now on. An unknown language chooses
    // English and gives false.
    static bool choose(std::string_view language);
    // The language of the chosen set.
    static const std::string& chosen();
    // The languages that have a set, in order of their names.
    static std::vector<std::string> languages();
    static bool has(std::string_view language);

    static const std::string& text(int number);
    static const std::string& text(std::string_view key);
    // text() with the values filled in (text/TextFormat.h).
    static std::string format(int number, std::initializer_list<TextArgument> arguments);
    static std::string format(std::string_view key, std::initializer_list<TextArgument> arguments);

    // The set of a language, or null; for tests that hold a set against its expected texts.
    static const TextSet* set(std::string_view language);

    // The language the environment asks for: the first non-empty of LANGUAGE, LC_ALL, LC_MESSAGES and
    // LANG, in lower case, up to its first '_', '.', '@', ':' or '-' ("de" for "de_DE.UTF-8"); empty
    // when none is set. lookup stands for getenv.
    static std::string environmentlanguage(const std::function<const char*(const char*)>& lookup);
};
