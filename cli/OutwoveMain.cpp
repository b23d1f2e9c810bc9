// outwove: one style slot of a style file becomes its 36 variant MIDI files.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/OutwoveMain.h"

#include "cli/ConsoleArgs.h"
#include "cli/ConsoleText.h"
#include "cli/StandardOptions.h"
#include "style/ExtractSlot.h"

namespace {

void usage() {
    std::fputs("usage: outwove [-empty][-output prefix] [-midi keyboard] filename.sty [style#]\n", stdout);
    std::fputs("-empty\tgenerate midi for empty tracks\n", stdout);
    std::fputs("-output prefix\tprefix can include path and max. 5 characters name\n", stdout);
    std::fputs("style#\tstyle number (default: 0=first style)\n", stdout);
    std::fputs("-midi keyboard\tkeyboards are: i3, i30 (default: i3)\n", stdout);
    std::fputs("    file krgXXX.p must exist, XXX is i3,i30 ...\n", stdout);
}

// The progress line after each variant written; the next one overwrites it.
class OutwoveReport : public ConsoleReport {
public:
    void progress(const SlotProgress& p) override {
        // The other steps print nothing. The trailing blanks help to wipe a longer name from the
        // line before, since a carriage return erases nothing.
        if (p.step == SlotProgress::Step::wrotevariant)
            std::fprintf(stderr, "save %s                    \r", p.file.c_str());
    }
};

}  // namespace

int outwovemain(int argc, char** argv) {
    if (answerstandardoption(argc, argv, "outwove", usage)) return EXIT_SUCCESS;
    std::fputs("KORG-i Style to MIDI file converter\n", stderr);

    bool generateempty = false;
    std::string prefix;
    std::string keyboard = "i3";
    ConsoleArgs args(argc, argv);
    // Options are read up to the first word that is no option, which is taken as the file name.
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
    // atoi gives 0 for text that is no number, so "abc" means the first style; it keeps a sign, so
    // "-1" goes to the job as -1.
    const int style = args.atend() ? 0 : std::atoi(args.peek().c_str());

    SlotJobOptions options;
    options.prefix = prefix;
    options.keyboard = keyboard;
    options.generateempty = generateempty;
    SlotJobResult result;
    OutwoveReport report;
    extractslot(stylefile, style, options, result, &report);
    // The job stopped before the variant loop: nothing to clear and no verdict.
    const bool inloop = result.failedstep == SlotStep::none || result.failedstep == SlotStep::read ||
                        result.failedstep == SlotStep::write;
    // A failed read or write can come after some variants are done, so those two steps go on to
    // the lines below.
    if (!inloop) return EXIT_FAILURE;
    // The last "save" line ended in a carriage return; without these blanks its remains would
    // stand beside the next text.
    std::fputs("                          \r", stderr);
    // Nothing converted has two causes: an empty slot is a note on standard error, anything else a
    // failure text on standard output.
    if (result.converted == 0) {
        if (result.foundempty)
            std::fprintf(stderr, "style %s %d is empty\n", stylefile.c_str(), style);
        else
            std::printf("could not extract any track from %s style %d\n", stylefile.c_str(), style);
    }
    // A failed job fails the program even when some variants were converted before.
    if (!result.ok()) return EXIT_FAILURE;
    // With converted at 5 this is a success; with 0 it is one only if foundempty is set.
    return (result.converted > 0 || result.foundempty) ? EXIT_SUCCESS : EXIT_FAILURE;
}
