#pragma once
// A small JSON reader for tests that check documents the programs print: objects keep their members in
// order, numbers are doubles (exact for the integers the programs write).
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct Json {
    enum Kind { null, boolean, number, string, array, object };
    Kind kind = null;
    bool flag = false;
    double value = 0;
    std::string text;
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;

    // The member of that name, or a null value when there is none.
    const Json& operator[](const std::string& name) const;
    const Json& operator[](size_t index) const;
    bool has(const std::string& name) const;
    int integer() const { return static_cast<int>(value); }
};

// False, with the offset of the fault in `error`, when the text is no single JSON value.
bool parsejson(const std::string& text, Json& out, std::string& error);

// Where `document` breaks the schema, one line per fault; empty when it fits. Knows the keywords the
// schemas of this project use: type (also a list), properties, required, additionalProperties (false
// or a schema), items, minItems, maxItems, minimum, maximum, enum, $ref to "#/$defs/...".
std::vector<std::string> checkschema(const Json& schema, const Json& document);
