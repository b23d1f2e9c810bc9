// outwove: one style slot of a style file becomes its 36 variant MIDI files.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "cli/OutwoveMain.h"

#include "cli/ConsoleArgs.h"
#include "cli/ConsoleText.h"
#include "base/FileOps.h"
#include "style/StyleReader.h"
#include "style/StyleVocabulary.h"

namespace {

void usage() {
    std::fputs("usage: outwove [-empty][-output prefix] [-midi keyboard] filename.sty [style#]\n", stdout);
    std::fputs("-empty\tgenerate midi for empty tracks\n", stdout);
    std::fputs("-output prefix\tprefix can include path and max. 5 characters name\n", stdout);
    std::fputs("style#\tstyle number (default: 0=first style)\n", stdout);
    std::fputs("-midi keyboard\tkeyboards are: i3, i30 (default: i3)\n", stdout);
    std::fputs("    file krgXXX.p must exist, XXX is i3,i30 ...\n", stdout);
}

// An earlier extraction's file of this name must not survive, yet only a file is removed, never a
// folder. False when such a file is there and stays.
bool removeoutput(const std::string& name) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(name, error);
    if (error || !std::filesystem::exists(status) || std::filesystem::is_directory(status)) return true;
    return FileOps::remove(name.c_str()) == 0;
}

}  // namespace

int outwovemain(int argc, char** argv) {
    std::fputs("KORG-i Style to MIDI file converter\n", stderr);

    bool generateempty = false;
    std::string prefix;
    std::string keyboard = "i3";
    ConsoleArgs args(argc, argv);
    while (args.atoption()) {
        const std::string option = args.next();
        if (ConsoleArgs::is(option, "-o")) {
            args.value(prefix);
        } else if (ConsoleArgs::is(option, "-m")) {
            args.value(keyboard);
        } else if (ConsoleArgs::is(option, "-h")) {
            usage();
            return EXIT_SUCCESS;
        } else if (ConsoleArgs::is(option, "-e")) {
            generateempty = true;
        } else {
            std::fprintf(stderr, "invalid option %s\n", option.c_str());
        }
    }
    if (args.atend()) {
        usage();
        return EXIT_FAILURE;
    }
    const std::string stylefile = args.next();
    const int style = args.atend() ? 0 : std::atoi(args.peek().c_str());

    if (!checkkeyboardname(keyboard)) return EXIT_FAILURE;

    // Validate the file and the slot before any output file is deleted, so a wrong name or number costs nothing.
    // The same reader then serves every variant: the style file is read once, and the keyboard
    // descriptions are loaded once for the whole run.
    StyleReader reader;
    if (!reader.open(stylefile, style, 0, 0)) {
        printmessages(stylefile, reader.messages());
        return EXIT_FAILURE;
    }
    if (!reader.read() && !reader.isempty()) {
        printmessages(stylefile, reader.messages());
        return EXIT_FAILURE;
    }
    reader.generateempty_ = generateempty;

    int converted = 0;
    bool foundempty = false;
    bool stopped = false;      // the style file itself failed: no further variant is tried
    bool writefailed = false;  // some variant file could not be written; the others go on
    for (int variation = 0; variation < stylevariations && !stopped; ++variation) {
        for (int chordvariation = 0; chordvariation <= lastchordvariation(variation) && !stopped; ++chordvariation) {
            const std::string output = prefix + variantcode(variation, chordvariation) + ".mid";
            if (!removeoutput(output)) {
                std::printf("%s: cannot remove the file of an earlier extraction\n", output.c_str());
                writefailed = true;
            }
            // Once the style is known to be empty the remaining names are only cleared.
            if (foundempty && !generateempty) continue;
            if (!reader.choosevariant(variation, chordvariation)) {
                printmessages(stylefile, reader.messages());
                stopped = true;
                break;
            }
            if (!reader.read()) {
                if (!reader.isempty()) {
                    printmessages(stylefile, reader.messages());
                    stopped = true;
                    break;
                }
                foundempty = true;
                if (!generateempty) continue;
            }
            if (!reader.writemidi(output, keyboard)) {
                printmessages(output, reader.messages());
                writefailed = true;
                continue;
            }
            if (!foundempty) ++converted;
            std::fprintf(stderr, "save %s                    \r", output.c_str());
        }
    }
    std::fputs("                          \r", stderr);
    if (converted == 0) {
        if (foundempty)
            std::fprintf(stderr, "style %s %d is empty\n", stylefile.c_str(), style);
        else
            std::fprintf(stderr, "could not extract any track from %s style %d\n", stylefile.c_str(), style);
    }
    if (stopped || writefailed) return EXIT_FAILURE;
    return (converted > 0 || foundempty) ? EXIT_SUCCESS : EXIT_FAILURE;
}
