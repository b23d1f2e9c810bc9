#pragma once
// Command-line scanning shared by the two console programs: options come first and are recognised by
// their first two characters, the first argument without a leading "-" ends them.
#include <string>
#include <vector>

class ConsoleArgs {
public:
    ConsoleArgs(int argc, char** argv);

    // True while the next argument is an option; the option itself is returned by next().
    bool atoption() const;
    bool atend() const { return index_ >= args_.size(); }
    const std::string& next() { return args_[index_++]; }
    const std::string& peek() const { return args_[index_]; }

    // The value of an option that takes one: false (and nothing consumed) when the option was last.
    bool value(std::string& out);

    // Matches an option by its first two characters ("-o" matches "-output", "-out" and "-o").
    static bool is(const std::string& arg, const char* option);

private:
    std::vector<std::string> args_;
    std::size_t index_ = 1;
};
