// inwove: the variant MIDI files of one style are packed into a slot of a style file.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "cli/InwoveMain.h"

#include "cli/ConsoleArgs.h"
#include "cli/ConsoleText.h"
#include "style/FileUtilities.h"
#include "style/StyleWriter.h"

namespace {

const char* const workfile = "worktemp.sty";
// Larger files do not load on the keyboard; they are written all the same.
constexpr long keyboardfilelimit = 65520;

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

// A file that holds bytes but is no style file is somebody's data: it must not vanish silently.
bool holdsdata(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return !error && size > 0;
}

}  // namespace

int inwovemain(int argc, char** argv) {
    std::fputs("MIDI file to KORG-i style converter\n", stderr);

    std::string prefix;
    std::string keyboard = "i3";
    bool retrigger = false;
    ConsoleArgs args(argc, argv);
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
            std::fprintf(stderr, "invalid option %s\n", option.c_str());
        }
    }
    if (args.atend()) {
        usage();
        return EXIT_FAILURE;
    }
    const std::string stylefile = args.next();
    int style = 0;
    if (!args.atend() && std::isdigit(static_cast<unsigned char>(args.peek()[0])))
        style = std::atoi(args.peek().c_str());

    if (!checkkeyboardname(keyboard)) return EXIT_FAILURE;
    StyleWriter::setautoretrigger(retrigger);

    StyleWriter writer;
    const bool exists = writer.openstyle(stylefile, style);
    writer.close();
    // A style file that is there but fails to read is neither missing nor foreign: it is left alone.
    if (!exists && writer.unreadable()) {
        printmessages(stylefile, writer.messages());
        std::printf("could not read style file %s\n", stylefile.c_str());
        return EXIT_FAILURE;
    }

    if (exists) {
        if (!makebackup(stylefile)) {
            printmessages(stylefile, writer.messages());
            std::printf("backup of %s failed\n", stylefile.c_str());
            return EXIT_FAILURE;
        }
        if (!copyfile(workfile, stylefile)) {
            printmessages(stylefile, writer.messages());
            std::printf("could not create style %s\n", workfile);
            return EXIT_FAILURE;
        }
    } else {
        if (holdsdata(stylefile)) {
            if (!makebackup(stylefile)) {
                std::printf("backup of %s failed\n", stylefile.c_str());
                return EXIT_FAILURE;
            }
            const std::string backup = backupname(stylefile);
            std::fprintf(stderr, "%s is not a valid style file; its contents are kept in %s\n", stylefile.c_str(),
                         backup.c_str());
        }
        std::fputs("create new style file             \r", stderr);
        if (!writer.createfrominit(workfile)) {
            printmessages(workfile, writer.messages());
            std::printf("could not create style file\n");
            return EXIT_FAILURE;
        }
    }

    std::fputs("open style file\r", stderr);
    if (!writer.openstyle(workfile, style)) {
        printmessages(workfile, writer.messages());
        std::printf("could not open style %s(%d)\n", workfile, style);
        return EXIT_FAILURE;
    }

    std::fputs("insert midi file events into style\r", stderr);
    if (!writer.loadvariants(prefix, keyboard)) {
        printmessages(prefix, writer.messages());
        std::printf("insert of midi files %s???.mid failed\n", prefix.c_str());
        return EXIT_FAILURE;
    }
    // Events that could not be stored as they were are reported although the packing goes on.
    printmessages(prefix, writer.messages());

    std::fprintf(stderr, "save style into %s                    \n", stylefile.c_str());
    if (!writer.insertstyle(stylefile)) {
        printmessages(stylefile, writer.messages());
        std::printf("save style failed\n");
        return EXIT_FAILURE;
    }
    writer.close();

    std::error_code error;
    const auto length = std::filesystem::file_size(stylefile, error);
    if (!error && static_cast<long>(length) > keyboardfilelimit) {
        std::printf("Warning: Style file %s is too large (%ld bytes)\n", stylefile.c_str(), static_cast<long>(length));
        std::printf("Hint: Replace one or more styles against smaller or empty (init.sty) ones\n");
    }
    return EXIT_SUCCESS;
}
