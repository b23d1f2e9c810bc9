// prepwove: prepares and checks the variant MIDI files of a style.
#include "cli/PrepwoveMain.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/MessageList.h"
#include "cli/ConsoleArgs.h"
#include "cli/ConsoleText.h"
#include "cli/StandardOptions.h"
#include "text/Texts.h"
#include "tools/ApplyToVariants.h"
#include "tools/ChannelRenumberer.h"
#include "tools/ControllerCleaner.h"
#include "tools/NameChanger.h"
#include "tools/NoteLengthChanger.h"
#include "tools/NoteReplacer.h"
#include "tools/PreparationTarget.h"
#include "tools/ProgramCleaner.h"
#include "tools/ReplacementList.h"
#include "tools/SuitabilityCheck.h"
#include "tools/TempoChanger.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

// The heading of the report and the text when there is nothing to report.
constexpr int checkheading = 57713;
constexpr int checkclean = 57712;
// Channels are numbered from 1 on the command line; renumber() subtracts 1 wherever it uses one as
// an index.
constexpr int minchannel = 1;
constexpr int maxchannel = 16;
// The options that take a value.
constexpr std::array<std::string_view, 4> valueoptions = {"-variation", "-cv", "-channel", "-lang"};

// The full name has to match; abbreviations as in ConsoleArgs::is() are not taken.
// chooselanguage() and the option loop of prepwovemain() both ask here, so they agree on which
// arguments are values.
bool takesvalue(std::string_view option) {
    return std::find(valueoptions.begin(), valueoptions.end(), option) != valueoptions.end();
}

// The text comes from the chosen language set, so Texts::choose() has to run before this, as it
// does for complain().
void usage() {
    std::fputs(Texts::text("prepwove.usage").c_str(), stdout);
    std::fputs("\n", stdout);
}

// A message of the chosen set on the standard error stream.
void complain(std::string_view key, std::initializer_list<TextArgument> values) {
    std::fprintf(stderr, "%s\n", Texts::format(key, values).c_str());
}

void printall(const MessageList& messages, std::FILE* stream) {
    for (int i = 0; i < messages.count(); ++i) std::fprintf(stream, "%s\n", messages.item(i));
}

// A whole decimal number, with an optional sign and nothing else around it.
bool wholenumber(const std::string& text, long& value) {
    // from_chars() takes a "-" but no "+", so a plus sign is skipped by hand. The number counts
    // only if reading stopped at the very end: "12x" stops at the x and fails, and a number too
    // large for long fails with an error code. value may have been written even when the result is
    // false.
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    const auto [stop, error] = std::from_chars(begin, end, value);
    return error == std::errc() && stop == end && begin != end;
}

// Both bounds belong to the range. value is compared only after wholenumber() succeeded, so the
// caller's old value is never judged.
bool inrange(const std::string& text, long low, long high, long& value) {
    return wholenumber(text, value) && value >= low && value <= high;
}

// "all" or a number from 1 to high (0 for "all").
bool filtervalue(const std::string& text, long high, int& filter) {
    // 0 is reserved for "all", which is why the range starts at 1 and a typed "0" is refused.
    // filter stays as it was when the text does not fit.
    if (text == "all") {
        filter = 0;
        return true;
    }
    long value = 0;
    if (!inrange(text, 1, high, value)) return false;
    filter = static_cast<int>(value);
    return true;
}

// Compares with the variation names without regard to case. The position is stored plus one, so
// the first name gives 1 and 0 remains free for "all". filter is unchanged when no name fits.
bool variationvalue(const std::string& text, int& filter) {
    if (text == "all") {
        filter = 0;
        return true;
    }
    for (int v = 0; v < PreparationTarget::variations; ++v) {
        const std::string name = variationname(v);
        // Equal lengths are required first, so a mere beginning of a name does not match and
        // text[i] below stays in range.
        if (name.size() != text.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same =
                std::tolower(static_cast<unsigned char>(name[i])) == std::tolower(static_cast<unsigned char>(text[i]));
        if (same) {
            filter = v + 1;
            return true;
        }
    }
    return false;
}

// Joins the names with ", " before each one but the first, for the message about an unknown
// language.
std::string languagelist() {
    std::string list;
    for (const std::string& language : Texts::languages()) list += (list.empty() ? "" : ", ") + language;
    return list;
}

// The language: the value of the first -lang among the options, else the environment's.
std::string chooselanguage(int argc, char** argv) {
    for (int i = 1; i + 1 < argc && ConsoleArgs::isoption(argv[i]); ++i) {
        const std::string_view option(argv[i]);
        if (option == "--") break;
        if (option == "-lang") return argv[i + 1];
        // Options with a value: skip it.
        if (takesvalue(option)) ++i;
    }
    return Texts::environmentlanguage([](const char* name) { return std::getenv(name); });
}

// The file at work, overwritten by the next, on a terminal only; a log gets the results alone.
void showprogress(const std::string& path, int, int) {
    std::fprintf(stderr, "%-60s\r", path.c_str());
}

void endprogress() {
    if (progressshown()) std::fprintf(stderr, "%-60s\r", "");
}

void watch(ApplyToVariants& run) {
    if (progressshown()) run.setprogress(showprogress);
}

// That the run waits for another one, or finished a change a killed run left.
void shownotice(const MessageList::Message& message) {
    std::fprintf(stderr, "%s\n", message.text.c_str());
}

// Runs an operation over the selected files and prints what it changed.
int runoperation(const PreparationTarget& target, VariantOperation& operation) {
    ApplyToVariants run(target);
    watch(run);
    run.setnotice(shownotice);
    const bool ok = run.run(operation, true);
    endprogress();
    printall(run.warnings(), stderr);
    if (!ok) {
        printall(run.messages(), stderr);
        return prepwovefailed;
    }
    if (run.processed() == 0) {
        complain("prepwove.nofiles", {target.prefix});
        return prepwovefailed;
    }
    for (const std::string& file : run.changed()) std::printf("%s\n", file.c_str());
    std::printf("%s\n", Texts::format("prepwove.changed", {static_cast<long>(run.changed().size())}).c_str());
    return prepwovedone;
}

// Every selected variant file, whatever the filters, as the check of the properties dialog does.
int runcheck(const std::string& prefix) {
    SuitabilityCheck check;
    ApplyToVariants run(PreparationTarget{prefix});
    watch(run);
    run.setnotice(shownotice);
    const bool ok = run.run(check, false);
    endprogress();
    const std::string& report = check.report();
    if (!ok) {
        if (!report.empty()) std::printf("%s\n%s", Texts::text(checkheading).c_str(), report.c_str());
        printall(run.messages(), stderr);
        return prepwovefailed;
    }
    if (run.processed() == 0) {
        complain("prepwove.nofiles", {prefix});
        return prepwovefailed;
    }
    if (report.empty()) {
        std::printf("%s\n", Texts::text(checkclean).c_str());
        return prepwovedone;
    }
    std::printf("%s\n%s", Texts::text(checkheading).c_str(), report.c_str());
    return prepwovereported;
}

// "FROM:TO" with channels 1 to 16.
bool channelpair(const std::string& text, int& from, int& to) {
    // "10:3" gives from 10 and to 3. ":3" fails on its empty first part and "1:2:3" on its second,
    // "2:3", which is no whole number. Both parts are read into locals first, so from and to
    // change only when the whole pair is good.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    long a = 0, b = 0;
    if (!inrange(text.substr(0, colon), minchannel, maxchannel, a) ||
        !inrange(text.substr(colon + 1), minchannel, maxchannel, b))
        return false;
    from = static_cast<int>(a);
    to = static_cast<int>(b);
    return true;
}

int renumber(const PreparationTarget& target, const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        complain("prepwove.nopairs", {});
        return prepwovefailed;
    }
    ChannelRenumberer::Targets targets = ChannelRenumberer::identity();
    std::array<bool, PreparationTarget::channels> named{};
    for (const std::string& argument : arguments) {
        int from = 0, to = 0;
        if (!channelpair(argument, from, to)) {
            complain("prepwove.badpair", {argument});
            return prepwovefailed;
        }
        if (named[static_cast<std::size_t>(from - 1)]) {
            complain("prepwove.pairtwice", {from});
            return prepwovefailed;
        }
        named[static_cast<std::size_t>(from - 1)] = true;
        targets[static_cast<std::size_t>(from - 1)] = to - 1;
    }
    // Pairs for channels that -channel does not select are simply not applied: only selected channels move.
    ChannelRenumberer operation(targets, target.channelfilter);
    return runoperation(target, operation);
}

// Reads options in pairs with their values. Once -percent or -increment is given, a repeated
// option simply overwrites the earlier value.
int lengths(const PreparationTarget& target, const std::vector<std::string>& arguments) {
    NoteLengthChanger::Settings settings;
    bool percent = false, increment = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option != "-percent" && option != "-increment" && option != "-min" && option != "-max") {
            complain(ConsoleArgs::isoption(option) ? "prepwove.unknownoption" : "prepwove.extraargument", {option});
            return prepwovefailed;
        }
        // Has to come before the ++i below, which would otherwise step past the last argument.
        if (i + 1 == arguments.size()) {
            complain("prepwove.missingvalue", {option});
            return prepwovefailed;
        }
        // Taken as the value whatever it begins with, so "-increment -5" works although "-5" looks
        // like an option.
        const std::string& text = arguments[++i];
        long value = 0;
        // long may be wider than 32 bits, and the casts to int below would then change a large
        // number. Where long has 32 bits, wholenumber() itself refuses what does not fit.
        if (!wholenumber(text, value) || value < std::numeric_limits<int32_t>::min() ||
            value > std::numeric_limits<int32_t>::max()) {
            complain("prepwove.badnumber", {text, option});
            return prepwovefailed;
        }
        // Only an increment may be negative, to shorten notes.
        if (option != "-increment" && value < 0) {
            complain("prepwove.negative", {text, option});
            return prepwovefailed;
        }
        if (option == "-percent") {
            percent = true;
            settings.percent = static_cast<int>(value);
        } else if (option == "-increment") {
            increment = true;
            settings.increment = static_cast<int>(value);
        } else if (option == "-min") {
            settings.minlength = value;
        } else {
            settings.maxlength = value;
        }
    }
    // The flags are equal when neither or both were given; exactly one of the two modes is
    // required.
    if (percent == increment) {
        complain("prepwove.lengthsmode", {});
        return prepwovefailed;
    }
    settings.channelenabled = target.channelmask();
    NoteLengthChanger operation(settings);
    return runoperation(target, operation);
}

// Exactly one argument for the command; false (with the message) otherwise.
bool oneargument(const std::string& command, const std::vector<std::string>& arguments) {
    // The message names the command when the argument is missing, but the first surplus argument
    // when there are too many.
    if (arguments.empty()) {
        complain("prepwove.missingargument", {command});
        return false;
    }
    if (arguments.size() > 1) {
        complain("prepwove.extraargument", {arguments[1]});
        return false;
    }
    return true;
}

// Picks the operation by the exact command name. Each branch checks its arguments before it builds
// the operation, so a wrong argument is reported before any variant file is processed.
int runcommand(const PreparationTarget& target, const std::string& command, const std::vector<std::string>& arguments) {
    if (command == "renumber") return renumber(target, arguments);
    if (command == "lengths") return lengths(target, arguments);
    if (command == "check" || command == "controllers" || command == "programs") {
        if (!arguments.empty()) {
            complain("prepwove.extraargument", {arguments[0]});
            return prepwovefailed;
        }
        // Only the prefix is passed on, so the filters given as options do not reach the check.
        if (command == "check") return runcheck(target.prefix);
        if (command == "controllers") {
            ControllerCleaner operation(target.channel());
            return runoperation(target, operation);
        }
        ProgramCleaner operation(target.channel());
        return runoperation(target, operation);
    }
    if (command == "tempo") {
        if (!oneargument(command, arguments)) return prepwovefailed;
        long bpm = 0;
        // Both tempo limits are allowed themselves. The value lies between them before it is
        // narrowed to int for the operation.
        if (!inrange(arguments[0], stylemintempo, stylemaxtempo, bpm)) {
            complain("prepwove.badtempo", {arguments[0]});
            return prepwovefailed;
        }
        TempoChanger operation(static_cast<int>(bpm));
        return runoperation(target, operation);
    }
    if (command == "name") {
        if (!oneargument(command, arguments)) return prepwovefailed;
        // size() counts bytes, not letters: in UTF-8 an accented letter takes two of them. A name
        // of exactly stylenamelength bytes is accepted.
        if (arguments[0].size() > static_cast<std::size_t>(stylenamelength)) {
            complain("prepwove.badname", {arguments[0], static_cast<long>(arguments[0].size())});
            return prepwovefailed;
        }
        NameChanger operation(arguments[0]);
        return runoperation(target, operation);
    }
    if (command == "replace") {
        if (!oneargument(command, arguments)) return prepwovefailed;
        ReplacementList list;
        MessageList messages;
        // The general complaint names the list file; the loader's own messages with the details
        // follow it.
        if (!list.load(arguments[0], messages)) {
            complain("prepwove.badlist", {arguments[0]});
            printall(messages, stderr);
            return prepwovefailed;
        }
        // A list that loads but holds no entries is refused, since a run with it would have
        // nothing to replace.
        if (list.count() == 0) {
            complain("prepwove.emptylist", {arguments[0]});
            return prepwovefailed;
        }
        NoteReplacer operation(list);
        return runoperation(target, operation);
    }
    complain("prepwove.unknowncommand", {command});
    return prepwovefailed;
}

}  // namespace

int prepwovemain(int argc, char** argv) {
    Texts::choose(chooselanguage(argc, argv));
    if (answerstandardoption(argc, argv, "prepwove", usage)) return prepwovedone;

    ConsoleArgs args(argc, argv);
    if (args.atend()) {
        usage();
        return prepwovefailed;
    }
    PreparationTarget target;
    while (!args.skipoptionsend() && args.atoption()) {
        const std::string option = args.next();
        if (option == "-help") {
            usage();
            return prepwovedone;
        }
        if (!takesvalue(option)) {
            complain("prepwove.unknownoption", {option});
            return prepwovefailed;
        }
        std::string value;
        if (!args.value(value)) {
            complain("prepwove.missingvalue", {option});
            return prepwovefailed;
        }
        if (option == "-lang") {
            if (!Texts::has(value)) {
                complain("prepwove.badlanguage", {value, languagelist()});
                return prepwovefailed;
            }
        } else if (option == "-variation") {
            if (!variationvalue(value, target.variationfilter)) {
                complain("prepwove.badvariation", {value});
                return prepwovefailed;
            }
        } else if (option == "-cv") {
            if (!filtervalue(value, stylechordvariations, target.cvfilter)) {
                complain("prepwove.badcv", {value});
                return prepwovefailed;
            }
        } else if (!filtervalue(value, maxchannel, target.channelfilter)) {
            complain("prepwove.badchannel", {value});
            return prepwovefailed;
        }
    }
    if (args.atend()) {
        usage();
        return prepwovefailed;
    }
    target.prefix = args.next();
    if (args.atend()) {
        complain("prepwove.missingcommand", {});
        return prepwovefailed;
    }
    const std::string command = args.next();
    std::vector<std::string> arguments;
    while (!args.atend()) arguments.push_back(args.next());
    return runcommand(target, command, arguments);
}
