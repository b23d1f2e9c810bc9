/*
 * Renders a finished style report as aligned text or as a JSON document, and supplies the UTF-8
 * and JSON string helpers that the catalogue writer uses as well. The text form walks slots,
 * tracks and variants and appends printf-formatted lines. The JSON form is built from the inside
 * out: variants and tracks become finished strings, which go as values into the object of their
 * slot, and the slots into the document. Indentation is passed down as a number, so each level
 * must be given the depth at which its parent will place it. Nothing is kept between calls.
 */
#include "report/ReportWriter.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

// Indexed by what keytonic returns, with C at 0; keyname checks the key code before it looks here.
const char* const tonicnames[] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};

// The attribute lets the compiler check the arguments against the pattern, as it does for printf.
// A std::string must be passed through c_str().
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
// Formats twice: the first pass writes nothing and only measures, the second fills a string of
// exactly that length, so no line is cut at a fixed buffer size.
std::string format(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    va_list again;
    // The first vsnprintf uses up its argument list, so the second pass needs a copy taken
    // beforehand.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, pattern, args);
    va_end(args);
    // vsnprintf returns a negative number on failure; the result is then an empty text.
    std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
    // The size includes the terminating null, which lands on the string's own terminator. Without
    // the + 1 the last character would be lost.
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, pattern, again);
    va_end(again);
    return text;
}

std::string onoff(bool on) {
    return on ? "ON" : "OFF";
}

std::string metertext(int code) {
    const Meter meter = metersignature(code);
    return format("%d/%d", meter.numerator, meter.denominator);
}

// The widths 11, 9, 8 and then 5 for each track are repeated in the variant rows of reporttext;
// change both together or the columns no longer line up.
std::string variantheading() {
    std::string line = format("  %-11s %-9s %8s", "variant", "key", "measures");
    for (int t = 0; t < styletracks; ++t) line += format(" %5s", trackname(t).c_str());
    return line + "  chords\n";
}

std::string chordlist(const VariantReport& variant) {
    std::string list;
    for (int c : variant.chords) {
        if (!list.empty()) list += ',';
        list += chordtypename(c);
    }
    return list;
}

// Length of the UTF-8 sequence at text[i], or 0 when none starts there.
size_t utf8length(const std::string& text, size_t i) {
    // Plain char may be signed, and a byte such as 0xC3 would then compare as negative.
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char c = byte(i);
    const size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    // A sequence cut off by the end of the text counts as none; this test also keeps the loop
    // below from reading past the end.
    if (length == 0 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    return length;
}

// Judges the text as a whole: one byte that fits no sequence makes all of it count as not UTF-8.
// An empty text passes.
bool isutf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        // ASCII bytes are stepped over here because utf8length returns 0 for them.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const size_t length = utf8length(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// A JSON string. A text that is no UTF-8 (a style name in the keyboard's own 8-bit characters) is
// taken as Latin-1, so the document is valid UTF-8 whatever the bytes.
std::string quoted(const std::string& text) {
    // Decided once for the whole text, not byte by byte. In a UTF-8 text the bytes C3 A9 pass
    // through unchanged, while a lone E9 makes the text Latin-1.
    const bool utf8 = isutf8(text);
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && !utf8)) {
            out += format("\\u%04x", c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The bare JSON word. A bool handed straight to JsonObject::member would pick the integer overload
// and come out as 1 or 0.
std::string boolean(bool value) {
    return value ? "true" : "false";
}

// One JSON object per line of members, indented.
class JsonObject {
public:
    explicit JsonObject(int indent) : indent_(indent) {}
    // The name is quoted here but the value is inserted as it stands, so it must already be JSON:
    // texts go through quoted first. Members keep the order in which they are added, and a
    // repeated name is not caught.
    JsonObject& member(const std::string& name, const std::string& value) {
        members_.push_back(quoted(name) + ": " + value);
        return *this;
    }
    JsonObject& member(const std::string& name, int64_t value) { return member(name, std::to_string(value)); }
    // The opening brace gets no indentation, because the object follows a member name or the
    // spaces that array puts before an item. Members stand two deeper than indent_, and the
    // closing brace at indent_.
    std::string text() const {
        const std::string inside(static_cast<size_t>(indent_ + 2), ' ');
        std::string out = "{\n";
        for (size_t i = 0; i < members_.size(); ++i)
            out += inside + members_[i] + (i + 1 < members_.size() ? ",\n" : "\n");
        return out + std::string(static_cast<size_t>(indent_), ' ') + "}";
    }

private:
    int indent_;
    std::vector<std::string> members_;
};

// Items must be finished JSON. Only the first line of an item is indented here, so an object that
// spans several lines has to be built with an indent of indent + 2 to line up.
std::string array(const std::vector<std::string>& items, int indent) {
    if (items.empty()) return "[]";
    const std::string inside(static_cast<size_t>(indent + 2), ' ');
    std::string out = "[\n";
    for (size_t i = 0; i < items.size(); ++i) out += inside + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
    return out + std::string(static_cast<size_t>(indent), ' ') + "]";
}

// Track names to values, for the tracks `has` allows, on one line.
template <class Has, class Value>
std::string pertrack(Has has, Value value) {
    // An empty string does double duty: it tells the first entry, which opens the brace, from the
    // later ones, and at the end it shows that no track was allowed. What value returns is
    // inserted as JSON.
    std::string out;
    for (int t = 0; t < styletracks; ++t)
        if (has(t)) {
            out += out.empty() ? "{" : ", ";
            out += quoted(trackname(t)) + ": " + value(t);
        }
    return out.empty() ? "{}" : out + "}";
}

std::string jsonvariant(const VariantReport& variant, int indent) {
    // Empty for a key code out of range; the name is then null while the code is still given, so
    // the odd value stays visible.
    const std::string name = keyname(variant.key);
    std::vector<std::string> chords;
    for (int c : variant.chords) chords.push_back(quoted(chordtypename(c)));
    // Joined by hand to keep the chords on one line; array would give each a line of its own.
    std::string chordarray = "[";
    for (size_t i = 0; i < chords.size(); ++i) chordarray += (i ? ", " : "") + chords[i];
    chordarray += "]";
    // Events and bytes are listed for each track, unlike the slot settings, which only certain
    // tracks have.
    auto all = [](int) { return true; };
    return JsonObject(indent)
        .member("code", quoted(variantcode(variant.variation, variant.chordvariation)))
        .member("name", quoted(variantname(variant.variation, variant.chordvariation)))
        .member("variation", variant.variation)
        .member("chordvariation", variant.chordvariation)
        .member("key", "{\"code\": " + std::to_string(variant.key) +
                           ", \"name\": " + (name.empty() ? "null" : quoted(name)) + "}")
        .member("measures", variant.measures)
        .member("events", pertrack(all, [&](int t) { return std::to_string(variant.events[static_cast<size_t>(t)]); }))
        .member("bytes", pertrack(all, [&](int t) { return std::to_string(variant.bytes[static_cast<size_t>(t)]); }))
        .member("chords", chordarray)
        .text();
}

// The slot's settings, tracks and variants as one object. Tracks and variants are arrays in
// members at indent + 2, so their items are built at indent + 4. Channels are written one higher
// than trackchannel gives them.
std::string jsonslot(const SlotReport& slot, int indent) {
    const Meter meter = metersignature(slot.meter);
    std::vector<std::string> tracks;
    for (int t = 0; t < styletracks; ++t) {
        const TrackReport& track = slot.tracks[static_cast<size_t>(t)];
        tracks.push_back(JsonObject(indent + 4)
                             .member("name", quoted(trackname(t)))
                             .member("channel", trackchannel(t) + 1)
                             .member("program", track.program)
                             .member("bank", track.bank)
                             .member("volume", track.volume)
                             .member("pan", "{\"index\": " + std::to_string(track.pan) +
                                                ", \"label\": " + quoted(panlabel(track.pan)) + "}")
                             .text());
    }
    std::vector<std::string> variants;
    for (const VariantReport& variant : slot.variants) variants.push_back(jsonvariant(variant, indent + 4));
    return JsonObject(indent)
        .member("slot", slot.slot)
        .member("empty", boolean(slot.empty))
        .member("name", quoted(slot.name))
        .member("tempo", slot.tempo)
        .member("meter", format("{\"code\": %d, \"numerator\": %d, \"denominator\": %d}", slot.meter, meter.numerator,
                                meter.denominator))
        .member("retrigger",
                pertrack(trackhasretrigger, [&](int t) { return boolean(slot.retrigger[static_cast<size_t>(t)]); }))
        .member("wrap",
                pertrack(trackhaswrap, [&](int t) { return std::to_string(slot.wrap[static_cast<size_t>(t)]); }))
        .member("tension",
                pertrack(trackhastension, [&](int t) { return boolean(slot.tension[static_cast<size_t>(t)]); }))
        .member("tracks", array(tracks, indent + 2))
        .member("variants", array(variants, indent + 2))
        .member("bytes", slot.bytes)
        .member("patterns", format("{\"count\": %d, \"bytes\": %d}", slot.patterns, slot.patternbytes))
        .member("sharingsaves", slot.sharingsaves)
        .text();
}

}  // namespace

std::string jsonstring(const std::string& text) {
    return quoted(text);
}

std::string utf8text(const std::string& text) {
    if (isutf8(text)) return text;
    std::string out;
    // Each byte from 0x80 up becomes two: the top two bits go into the lead byte and the lower six
    // into the next. E9 gives C0 | 3 = C3 and 80 | 29 = A9, in hexadecimal.
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string keyname(int keycode) {
    // This check must come before the lookup in tonicnames. Callers take the empty result as the
    // sign of an invalid code.
    if (keycode < 0 || keycode >= keycodelimit) return {};
    return std::string(tonicnames[keytonic(keycode)]) + (keyisminor(keycode) ? " minor" : " major");
}

std::string reporttext(const StyleReport& report) {
    // int64_t is long on some platforms and long long on others; the cast makes it fit %lld on
    // both.
    std::string out = format("%s: %lld bytes, ", report.path.c_str(), static_cast<long long>(report.filebytes));
    // Room of exactly 0 still counts as within the limit. A negative room is negated below, so the
    // excess is printed as a positive number.
    if (report.room() >= 0)
        out += format("%lld bytes left under the keyboard's limit of %lld\n", static_cast<long long>(report.room()),
                      static_cast<long long>(keyboardfilelimit));
    else
        out += format("%lld bytes over the keyboard's limit of %lld\n", static_cast<long long>(-report.room()),
                      static_cast<long long>(keyboardfilelimit));
    for (const SlotReport& slot : report.slots) {
        out += format("\nstyle %d: %s%s\n", slot.slot, slot.name.c_str(), slot.empty ? " (empty)" : "");
        out += format("  tempo %d, meter %s\n", slot.tempo, metertext(slot.meter).c_str());
        // Filled in one pass over the tracks but printed as three lines. Each entry brings its own
        // leading space, so the labels below need none after them.
        std::string retrigger, wrap, tension;
        for (int t = 0; t < styletracks; ++t) {
            const auto i = static_cast<size_t>(t);
            if (trackhasretrigger(t))
                retrigger += format(" %s=%s", trackname(t).c_str(), onoff(slot.retrigger[i]).c_str());
            if (trackhaswrap(t)) wrap += format(" %s=%d", trackname(t).c_str(), slot.wrap[i]);
            if (trackhastension(t)) tension += format(" %s=%s", trackname(t).c_str(), onoff(slot.tension[i]).c_str());
        }
        out += "  retrigger" + retrigger + "\n  wrap" + wrap + "\n  tension" + tension + "\n";
        // The widths match those of the track rows below.
        out += format("  %-6s %7s %7s %7s %5s\n", "track", "program", "bank", "volume", "pan");
        for (int t = 0; t < styletracks; ++t) {
            const TrackReport& track = slot.tracks[static_cast<size_t>(t)];
            out += format("  %-6s %7d %7d %7d %5s\n", trackname(t).c_str(), track.program, track.bank, track.volume,
                          panlabel(track.pan).c_str());
        }
        out += variantheading();
        for (const VariantReport& variant : slot.variants) {
            // An invalid key shows its number in place of a name. The temporary string from
            // to_string lives until the whole statement ends, so its c_str() is still valid inside
            // format.
            const std::string key = keyname(variant.key);
            out += format("  %-11s %-9s %8d", variantname(variant.variation, variant.chordvariation).c_str(),
                          key.empty() ? std::to_string(variant.key).c_str() : key.c_str(), variant.measures);
            for (int t = 0; t < styletracks; ++t) out += format(" %5d", variant.events[static_cast<size_t>(t)]);
            out += "  " + chordlist(variant) + "\n";
        }
        out += format("  %d bytes, %d patterns of %d bytes; pattern sharing saves %d bytes\n", slot.bytes,
                      slot.patterns, slot.patternbytes, slot.sharingsaves);
    }
    return out;
}

std::string reportjson(const StyleReport& report) {
    std::vector<std::string> slots;
    // The slots stand in an array at indent 2, hence objects at 4.
    for (const SlotReport& slot : report.slots) slots.push_back(jsonslot(slot, 4));
    return JsonObject(0)
               .member("file", quoted(report.path))
               .member("bytes", report.filebytes)
               .member("limit", keyboardfilelimit)
               .member("room", report.room())
               .member("styles", array(slots, 2))
               .text() +
           "\n";
}
