/*
 * Turns JSON text into a tree of Json values and checks such a tree against a schema that is
 * itself a parsed Json tree. Parsing is recursive descent with one shared cursor, which stops at a
 * failure and supplies the offset in the error message. Checking walks schema and document side by
 * side and collects faults with their paths instead of ending at the first. Both lean on lookups
 * that return a shared null value for anything absent, so chains of lookups need no tests in
 * between.
 */
#include "support/Json.h"

#include <cmath>
#include <cstdlib>

namespace {

// Both index operators hand out a reference to this one value, so it must stay constant. Being
// null with no items or members, it makes a further lookup give null again and a loop over its
// items run zero times.
const Json none;

// One object serves one parse. Every method starts at `at_` and moves it past what it accepted;
// after a false result the cursor and the output are left partly advanced.
class Parser {
public:
    explicit Parser(const std::string& text) : text_(text) {}

    bool parse(Json& out, std::string& error) {
        // The comma operator skips trailing blanks only once a value was read; anything still left
        // is an error. For the text "1 2" the cursor halts at offset 2, short of the size 3.
        const bool ok = value(out) && (space(), at_ == text_.size());
        if (!ok) error = "bad JSON at offset " + std::to_string(at_);
        return ok;
    }

private:
    void space() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }
    // Moves the cursor only on a full match, so value() can try one word after another from the
    // same place.
    bool literal(const char* word) {
        const std::string w(word);
        if (text_.compare(at_, w.size(), w) != 0) return false;
        at_ += w.size();
        return true;
    }
    // Codes come from four hex digits, so three bytes are enough for the largest, 0xFFFF. For
    // example 0xE9 takes the middle branch and becomes C3 A9.
    static void utf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    // Appends the decoded text to `out`, which callers pass in empty, and leaves the cursor behind
    // the closing quote.
    bool string(std::string& out) {
        if (at_ >= text_.size() || text_[at_] != '"') return false;
        ++at_;
        while (at_ < text_.size() && text_[at_] != '"') {
            // Going through unsigned char keeps bytes of 0x80 and above, as in UTF-8 text, from
            // turning negative and failing the test for control characters below.
            const unsigned char c = static_cast<unsigned char>(text_[at_++]);
            if (c < 0x20) return false;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (at_ >= text_.size()) return false;
            const char e = text_[at_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    if (at_ + 4 > text_.size()) return false;
                    const std::string hex = text_.substr(at_, 4);
                    char* end = nullptr;
                    const unsigned long code = std::strtoul(hex.c_str(), &end, 16);
                    // All four characters must have been used as hex digits: 00g1 stops after two
                    // and is refused.
                    if (end != hex.c_str() + 4) return false;
                    at_ += 4;
                    utf8(out, static_cast<unsigned>(code));
                    break;
                }
                default:
                    return false;
            }
        }
        // The loop ends at a closing quote or at the end of the text; the second case is an
        // unterminated string.
        if (at_ >= text_.size()) return false;
        ++at_;
        return true;
    }
    // Chooses the kind by the first character after blanks and calls itself for nested values.
    // `out` must be freshly constructed, since members and items are appended and nothing is
    // cleared.
    bool value(Json& out) {
        space();
        if (at_ >= text_.size()) return false;
        const char c = text_[at_];
        if (c == '{') {
            out.kind = Json::object;
            ++at_;
            space();
            // The empty object is settled before the loop, because the loop insists on a name each
            // time round. That also makes {"a":1,} fail: after the comma no name follows.
            if (at_ < text_.size() && text_[at_] == '}') return ++at_, true;
            for (;;) {
                space();
                std::string name;
                if (!string(name)) return false;
                space();
                if (at_ >= text_.size() || text_[at_++] != ':') return false;
                Json member;
                if (!value(member)) return false;
                // A repeated name is stored again rather than replaced; lookups by name then find
                // the first one.
                out.members.emplace_back(std::move(name), std::move(member));
                space();
                if (at_ < text_.size() && text_[at_] == ',') {
                    ++at_;
                    continue;
                }
                return at_ < text_.size() && text_[at_++] == '}';
            }
        }
        if (c == '[') {
            out.kind = Json::array;
            ++at_;
            space();
            // As with objects, only an empty pair of brackets may lack a value; a comma before the
            // closing bracket fails.
            if (at_ < text_.size() && text_[at_] == ']') return ++at_, true;
            for (;;) {
                Json item;
                if (!value(item)) return false;
                out.items.push_back(std::move(item));
                space();
                if (at_ < text_.size() && text_[at_] == ',') {
                    ++at_;
                    continue;
                }
                return at_ < text_.size() && text_[at_++] == ']';
            }
        }
        if (c == '"') {
            out.kind = Json::string;
            return string(out.text);
        }
        if (literal("true")) return out.kind = Json::boolean, out.flag = true, true;
        if (literal("false")) return out.kind = Json::boolean, out.flag = false, true;
        if (literal("null")) return out.kind = Json::null, true;
        const char* start = text_.c_str() + at_;
        char* end = nullptr;
        // strtod finds the end of the number itself. When it converts nothing, `end` stays at
        // `start` and the text is no value.
        out.value = std::strtod(start, &end);
        if (end == start) return false;
        out.kind = Json::number;
        at_ += static_cast<size_t>(end - start);
        return true;
    }

    // Only a reference is kept, so the text must outlive the parser.
    const std::string& text_;
    size_t at_ = 0;
};

const char* kindname(Json::Kind kind) {
    // The order must follow the enum Json::Kind, which is used as the index. The names are also
    // compared with the schema's type words, so they are more than message text.
    static const char* const names[] = {"null", "boolean", "number", "string", "array", "object"};
    return names[kind];
}

bool fitstype(const std::string& type, const Json& value) {
    // Json has no integer kind, so a number without a fraction counts: 3 and 3.0 fit, 3.5 does
    // not.
    if (type == "integer") return value.kind == Json::number && std::floor(value.value) == value.value;
    return type == kindname(value.kind);
}

// `root` is passed down unchanged because $ref is looked up from the top of the schema, while
// `schema` and `value` go deeper together. `where` grows on the way, for example to $.tracks[2].
void check(const Json& root, const Json& schema, const Json& value, const std::string& where,
           std::vector<std::string>& faults) {
    // A reference stands for the whole schema at this place; other keywords beside it are not
    // looked at. The prefix is cut off, so "#/$defs/note" looks up "note".
    if (schema.has("$ref")) {
        const std::string ref = schema["$ref"].text;
        const std::string prefix = "#/$defs/";
        if (ref.compare(0, prefix.size(), prefix) != 0 || !root["$defs"].has(ref.substr(prefix.size()))) {
            faults.push_back(where + ": unknown $ref " + ref);
            return;
        }
        check(root, root["$defs"][ref.substr(prefix.size())], value, where, faults);
        return;
    }
    if (schema.has("type")) {
        const Json& type = schema["type"];
        bool fits = false;
        // A single type name is held in `text` and a list in `items`. The loop does nothing for a
        // single name, and one fitting entry is enough for a list.
        if (type.kind == Json::string) fits = fitstype(type.text, value);
        for (const Json& t : type.items) fits = fits || fitstype(t.text, value);
        if (!fits) {
            faults.push_back(where + ": is " + kindname(value.kind) + ", not of the schema's type");
            // A value of the wrong type gets this one fault, without follow-up faults about its
            // contents.
            return;
        }
    }
    if (schema.has("enum")) {
        bool found = false;
        // Fields that a kind does not use keep their defaults, so comparing all of them works
        // alike for strings, numbers and booleans.
        for (const Json& e : schema["enum"].items)
            found = found ||
                    (e.kind == value.kind && e.text == value.text && e.value == value.value && e.flag == value.flag);
        if (!found) faults.push_back(where + ": not one of the schema's values");
    }
    if (value.kind == Json::number) {
        if (schema.has("minimum") && value.value < schema["minimum"].value) faults.push_back(where + ": below minimum");
        if (schema.has("maximum") && value.value > schema["maximum"].value) faults.push_back(where + ": above maximum");
    }
    if (value.kind == Json::object) {
        // When the schema has no "required", the lookup gives the shared null and nothing is
        // demanded.
        for (const Json& name : schema["required"].items)
            if (!value.has(name.text)) faults.push_back(where + ": misses " + name.text);
        for (const auto& [name, member] : value.members) {
            // A member named in "properties" is checked there and nowhere else. The rest fall
            // under "additionalProperties"; if that is absent or true, they are accepted
            // unchecked.
            if (schema["properties"].has(name)) {
                check(root, schema["properties"][name], member, where + "." + name, faults);
            } else if (schema.has("additionalProperties")) {
                const Json& more = schema["additionalProperties"];
                if (more.kind == Json::boolean && !more.flag)
                    faults.push_back(where + ": has " + name + ", which the schema does not know");
                else if (more.kind == Json::object)
                    check(root, more, member, where + "." + name, faults);
            }
        }
    }
    if (value.kind == Json::array) {
        if (schema.has("minItems") && value.items.size() < size_t(schema["minItems"].value))
            faults.push_back(where + ": too few items");
        if (schema.has("maxItems") && value.items.size() > size_t(schema["maxItems"].value))
            faults.push_back(where + ": too many items");
        if (schema.has("items"))
            for (size_t i = 0; i < value.items.size(); ++i)
                check(root, schema["items"], value.items[i], where + "[" + std::to_string(i) + "]", faults);
    }
}

}  // namespace

const Json& Json::operator[](const std::string& name) const {
    // The returned reference points into this object and lasts only as long as the member stays in
    // place.
    for (const auto& [key, member] : members)
        if (key == name) return member;
    return none;
}

const Json& Json::operator[](size_t index) const {
    return index < items.size() ? items[index] : none;
}

// Tells an absent member from one that is explicitly null, which operator[] cannot do.
bool Json::has(const std::string& name) const {
    for (const auto& member : members)
        if (member.first == name) return true;
    return false;
}

bool parsejson(const std::string& text, Json& out, std::string& error) {
    // The parser appends, so results of an earlier call have to be dropped first.
    out = Json();
    return Parser(text).parse(out, error);
}

std::vector<std::string> checkschema(const Json& schema, const Json& document) {
    std::vector<std::string> faults;
    // The schema is passed twice, as the root for references and as the part that applies to the
    // whole document, whose path is "$".
    check(schema, schema, document, "$", faults);
    return faults;
}
