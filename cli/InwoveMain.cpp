// inwove: the variant MIDI files of one style are packed into a slot of a style file.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/InwoveMain.h"

#include "cli/ConsoleArgs.h"
#include "cli/ConsoleText.h"
#include "cli/StandardOptions.h"
#include "style/PackSlot.h"

namespace {

// Handed to the job and printed after a failed copy or open, so that the messages name the file
// the job was given.
const char* const workfile = "worktemp.sty";

void usage() {
    std::fputs("usage: inwove [options] filename.sty [style#]\n", stdout);
    std::fputs("options are:\n", stdout);
    std::fputs("-input prefix\tprefix for input midi files can include path and max. 5 characters name\n", stdout);
    std::fputs("-midi keyboard\tfile krgXXX.p contains keyboard settings (default:i3)\n", stdout);
    std::fputs("-retrigger\tauto note retrigger on for all instruments that play large notes (default: manual)\n",
               stdout);
    std::fputs("style#\tstyle number (default: 0=first style)\n", stdout);
    std::fputs("midi files prefixXXX.mid are loaded into stylefile to replace style #\n", stdout);
}

// The progress lines of the steps; each overwrites the one before but the last.
class InwoveReport : public ConsoleReport {
public:
    void progress(const SlotProgress& p) override {
        switch (p.step) {
            case SlotProgress::Step::createstyle:
                std::fputs("create new style file             \r", stderr);
                break;
            case SlotProgress::Step::openstyle:
                std::fputs("open style file\r", stderr);
                break;
            case SlotProgress::Step::loadvariants:
                std::fputs("insert midi file events into style\r", stderr);
                break;
            case SlotProgress::Step::savestyle:
                // The only line here that ends in a newline, so it stays on the screen. Its
                // trailing blanks wipe the rest of the 34-character insert line: "save style into
                // " has 16 characters, so a file name under 18 characters would leave some of it
                // standing.
                std::fprintf(stderr, "save style into %s                    \n", p.file.c_str());
                break;
            default:
                break;
        }
    }
};

}  // namespace

// Options come first, then the file name, then an optional style number. packslot does the work
// and leaves its outcome in result, from which the closing line and the exit status follow.
int inwovemain(int argc, char** argv) {
    // Answered before the banner is printed, so the answer to a standard option comes without it.
    if (answerstandardoption(argc, argv, "inwove", usage)) return EXIT_SUCCESS;
    std::fputs("MIDI file to KORG-i style converter\n", stderr);

    std::string prefix;
    std::string keyboard = "i3";
    bool retrigger = false;
    ConsoleArgs args(argc, argv);
    // The loop ends at the first word that is no option, so options have to stand before the file
    // name.
    while (args.atoption()) {
        const std::string option = args.next();
        if (ConsoleArgs::is(option, "-i")) {
            args.value(prefix);
        } else if (ConsoleArgs::is(option, "-m")) {
            args.value(keyboard);
        } else if (ConsoleArgs::is(option, "-r")) {
            retrigger = true;
        } else if (ConsoleArgs::is(option, "-h")) {
            usage();
            return EXIT_SUCCESS;
        } else {
            // An unknown option is reported, but the program goes on with the next word.
            std::fprintf(stderr, "invalid option %s\n", option.c_str());
        }
    }
    // A missing file name shows the usage text with a failure status, while -h above shows it with
    // success.
    if (args.atend()) {
        usage();
        return EXIT_FAILURE;
    }
    const std::string stylefile = args.next();
    int style = 0;
    // Only an argument that begins with a digit changes the slot: "2" gives 2, while "abc" and
    // "-1" leave it at 0. The cast is needed because isdigit is undefined for negative char
    // values.
    if (!args.atend() && std::isdigit(static_cast<unsigned char>(args.peek()[0])))
        style = std::atoi(args.peek().c_str());

    SlotJobOptions options;
    options.prefix = prefix;
    options.keyboard = keyboard;
    options.retrigger = retrigger;
    options.workfile = workfile;
    SlotJobResult result;
    InwoveReport report;
    packslot(stylefile, style, options, result, &report);
    // Each failed step ends with its closing line.
    switch (result.failedstep) {
        case SlotStep::none:
            break;
        case SlotStep::probe:
            std::printf("could not read style file %s\n", stylefile.c_str());
            return EXIT_FAILURE;
        case SlotStep::backup:
            std::printf("backup of %s failed\n", stylefile.c_str());
            return EXIT_FAILURE;
        case SlotStep::copy:
            std::printf("could not create style %s\n", workfile);
            return EXIT_FAILURE;
        case SlotStep::create:
            std::printf("could not create style file\n");
            return EXIT_FAILURE;
        case SlotStep::openwork:
            std::printf("could not open style %s(%d)\n", workfile, style);
            return EXIT_FAILURE;
        case SlotStep::load:
            std::printf("insert of midi files %s???.mid failed\n", prefix.c_str());
            return EXIT_FAILURE;
        case SlotStep::save:
            std::printf("save style failed\n");
            return EXIT_FAILURE;
        default:
            return EXIT_FAILURE;
    }
    // A file that is too large only earns a warning and a hint: the exit status stays success.
    if (result.toolarge) {
        std::printf("Warning: Style file %s is too large (%ld bytes)\n", stylefile.c_str(), result.filesize);
        std::printf("Hint: Replace one or more styles against smaller or empty (init.sty) ones\n");
    }
    return EXIT_SUCCESS;
}
