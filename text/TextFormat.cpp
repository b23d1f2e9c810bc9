/*
 * Walks once through a pattern, copying plain text and replacing each conversion by the next
 * value. Flags, width and length are read first, and only then is it decided whether the
 * conversion can be filled. A value is turned into text by its own type and padded last, so a
 * pattern that does not fit its values cannot misread them.
 */
#include "text/TextFormat.h"

#include <string>

namespace {

// Widths beyond this are taken as written text, not as a request for that many blanks.
constexpr int maxwidth = 100;

// The width counts bytes, so a letter of two bytes in UTF-8 takes two places. Left alignment wins
// over zeros. "-5" with width 4 and zeros becomes "-005".
std::string padded(std::string value, int width, bool left, bool zeros) {
    if (static_cast<int>(value.size()) >= width) return value;
    const std::size_t fill = static_cast<std::size_t>(width) - value.size();
    if (left) return value + std::string(fill, ' ');
    if (zeros) {
        // Zeros go behind the sign.
        const std::size_t sign = !value.empty() && (value[0] == '-' || value[0] == '+') ? 1 : 0;
        return value.insert(sign, fill, '0');
    }
    return std::string(fill, ' ') + value;
}

}  // namespace

std::string formattext(std::string_view pattern, std::initializer_list<TextArgument> arguments) {
    std::string result;
    result.reserve(pattern.size() + 16);
    const TextArgument* next = arguments.begin();
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c != '%') {
            result += c;
            ++i;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            result += '%';
            i += 2;
            continue;
        }
        // %[flags][width][l|ll]conversion
        std::size_t j = i + 1;
        bool left = false, plus = false, zeros = false;
        for (; j < pattern.size(); ++j) {
            if (pattern[j] == '-') {
                left = true;
            } else if (pattern[j] == '+') {
                plus = true;
            } else if (pattern[j] == '0') {
                zeros = true;
            } else {
                break;
            }
        }
        // The width sticks at maxwidth + 1 = 101 once it is exceeded, so a long row of digits
        // cannot overflow the int and still fails the limit below.
        int width = 0;
        for (; j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9'; ++j)
            width = width * 10 + (pattern[j] - '0') > maxwidth ? maxwidth + 1 : width * 10 + (pattern[j] - '0');
        while (j < pattern.size() && pattern[j] == 'l') ++j;
        const char conversion = j < pattern.size() ? pattern[j] : '\0';
        const bool numeric = conversion == 'd' || conversion == 'i' || conversion == 'u';
        const bool textual = conversion == 's';
        const bool known = (numeric || textual) && width <= maxwidth;
        // What is written out as it stands uses up no value; the next valid conversion gets it. A
        // lone % at the end has no conversion character, so the copy stops at the end of the
        // pattern.
        if (!known || next == arguments.end()) {
            const std::size_t stop = conversion != '\0' ? j + 1 : j;
            result.append(pattern.substr(i, stop - i));
            i = stop;
            continue;
        }
        // A value of the other kind is shown in its own form.
        std::string value;
        if (next->isnumber()) {
            value = std::to_string(next->number());
            if (plus && next->number() >= 0) value.insert(0, 1, '+');
        } else {
            value = std::string(next->text());
        }
        result += padded(std::move(value), width, left, zeros && next->isnumber());
        ++next;
        i = j + 1;
    }
    return result;
}
