// styleinfo: a report of a style file, slot by slot, as text or as one JSON document.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/StyleinfoMain.h"

#include "cli/ConsoleArgs.h"
#include "cli/ConsoleText.h"
#include "cli/StandardOptions.h"
#include "cli/StyleinfoCatalog.h"
#include "report/ReportWriter.h"
#include "report/StyleReport.h"

namespace {

// On the standard output when asked for, on the standard error stream after a wrong command line.
void usage(std::FILE* stream) {
    std::fputs("usage: styleinfo filename.sty [style#] [-json]\n", stream);
    std::fputs("       styleinfo -catalog folder... [-csv | -json] [-threads N]\n", stream);
    std::fputs("style#\tstyle number 0 to 3 (default: all four styles)\n", stream);
    std::fputs("-json\tprint the report as one JSON document\n", stream);
    std::fputs("-catalog\tone row per slot of every style file below the folders (styleinfo -catalog -help)\n", stream);
    std::fputs("--\tend of the options: a file name may begin with \"-\"\n", stream);
}

void usage() {
    usage(stdout);
}

// A style number as outwove reads one, also a negative one (which the reader then refuses).
bool isnumber(const std::string& text) {
    size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

}  // namespace

int styleinfomain(int argc, char** argv) {
    if (iscatalogcommand(argc, argv)) return styleinfocatalogmain(argc, argv);
    bool json = false;
    std::string stylefile;
    int style = 0;
    bool stylegiven = false;  // else all four
    if (answerstandardoption(argc, argv, "styleinfo", usage)) return EXIT_SUCCESS;
    ConsoleArgs args(argc, argv);
    // Options may stand before or after the file name, as the usage line shows them.
    while (!args.atend()) {
        if (args.skipoptionsend() && args.atend()) break;
        const std::string arg = args.next();
        const bool afterfile = !stylefile.empty() && !stylegiven;
        if (afterfile && (isnumber(arg) || !args.option(arg))) {
            style = std::atoi(arg.c_str());
            stylegiven = true;
        } else if (args.option(arg)) {
            if (ConsoleArgs::is(arg, "-j")) {
                json = true;
            } else if (ConsoleArgs::is(arg, "-h")) {
                usage(stdout);
                return EXIT_SUCCESS;
            } else {
                std::fprintf(stderr, "invalid option %s\n", arg.c_str());
            }
        } else if (stylefile.empty()) {
            stylefile = arg;
        }
    }
    if (stylefile.empty()) {
        usage(stderr);
        return EXIT_FAILURE;
    }

    StyleReport report;
    MessageList messages;
    if (!(stylegiven ? report.read(stylefile, style, messages) : report.read(stylefile, messages))) {
        printmessages(stylefile, messages, stderr);
        return EXIT_FAILURE;
    }
    const std::string text = json ? reportjson(report) : reporttext(report);
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? EXIT_SUCCESS : EXIT_FAILURE;
}
