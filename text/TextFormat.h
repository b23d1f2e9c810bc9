#pragma once
// Fills the values into a text of a language set. The texts are data (a language file may come from
// anyone), so they are never handed to printf: the conversions %d, %i, %u, %ld and %s (with the
// flags '-', '+', '0' and a width) take the values in order, a value of the other kind shown in its
// own form; %% is a percent sign; any other conversion, and one left without a value, is written out
// as it stands.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class TextArgument {
public:
    TextArgument(int value) : number_(value), isnumber_(true) {}
    TextArgument(long value) : number_(value), isnumber_(true) {}
    TextArgument(long long value) : number_(value), isnumber_(true) {}
    TextArgument(unsigned value) : number_(value), isnumber_(true) {}
    TextArgument(const char* value) : text_(value != nullptr ? value : "") {}
    TextArgument(std::string_view value) : text_(value) {}
    TextArgument(const std::string& value) : text_(value) {}

    bool isnumber() const { return isnumber_; }
    int64_t number() const { return number_; }
    std::string_view text() const { return text_; }

private:
    int64_t number_ = 0;
    std::string_view text_;
    bool isnumber_ = false;
};

std::string formattext(std::string_view pattern, std::initializer_list<TextArgument> arguments);
