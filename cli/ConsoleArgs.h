#pragma once
// Command-line scanning of the console programs. An option is an argument that begins with "-"
// (isoption). Programs whose options come first read them while atoption() holds, up to the first
// argument that is none; the others take one argument after the other and ask isoption(). is() tells
// options apart by their first two characters, for the programs that take them abbreviated. The programs
// that honour "--" call skipoptionsend(): from that argument on, nothing counts as an option.
#include <string>
#include <string_view>
#include <vector>

class ConsoleArgs {
public:
    ConsoleArgs(int argc, char** argv);

    // True while the next argument is an option; the option itself is returned by next().
    bool atoption() const;
    // Consumes "--" when it is the next argument and none was consumed before; true once it was.
    bool skipoptionsend();
    // True when arg, taken by next(), is an option: isoption() before "--" was skipped, false after it.
    bool option(std::string_view arg) const { return !optionsended_ && isoption(arg); }
    bool atend() const { return index_ >= args_.size(); }
    const std::string& next() { return args_[index_++]; }
    const std::string& peek() const { return args_[index_]; }

    // The value of an option that takes one: false (and nothing consumed) when the option was last.
    bool value(std::string& out);

    // True when arg is an option: it begins with "-".
    static bool isoption(std::string_view arg) { return !arg.empty() && arg[0] == '-'; }
    // Matches an option by its first two characters ("-o" matches "-output", "-out" and "-o").
    static bool is(const std::string& arg, const char* option);

private:
    std::vector<std::string> args_;
    std::size_t index_ = 1;
    bool optionsended_ = false;
};
