#include "cli/StyleinfoCatalog.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/ConsoleArgs.h"
#include "report/CatalogWriter.h"
#include "report/StyleCatalog.h"

namespace {

constexpr const char* catalogoption = "-catalog";
// More threads than this are no faster on any disk.
constexpr int maxthreads = 256;

void usage() {
    std::fputs("usage: styleinfo -catalog folder... [-csv | -json] [-threads N]\n", stdout);
    std::fputs("-catalog\tone row per slot of every style file below the folders\n", stdout);
    std::fputs("-csv\tprint the rows as CSV\n", stdout);
    std::fputs("-json\tprint the rows as one JSON document\n", stdout);
    std::fputs("-threads N\tread on N threads (default: one per core)\n", stdout);
}

bool parsethreads(const std::string& text, int& threads) {
    if (text.empty() || text.size() > 3) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    threads = std::atoi(text.c_str());
    return threads >= 1 && threads <= maxthreads;
}

}  // namespace

bool iscatalogcommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == catalogoption) return true;
    return false;
}

int styleinfocatalogmain(int argc, char** argv) {
    CatalogWriter::Format format = CatalogWriter::Format::text;
    int threads = 0;
    std::vector<std::string> folders;
    ConsoleArgs args(argc, argv);
    while (!args.atend()) {
        const std::string arg = args.next();
        if (arg == catalogoption) continue;
        if (!ConsoleArgs::isoption(arg)) {
            folders.push_back(arg);
        } else if (arg == "-csv") {
            format = CatalogWriter::Format::csv;
        } else if (arg == "-json") {
            format = CatalogWriter::Format::json;
        } else if (arg == "-threads") {
            std::string value;
            if (!args.value(value) || !parsethreads(value, threads)) {
                std::fprintf(stderr, "invalid thread count %s: a number from 1 to %d is expected\n", value.c_str(),
                             maxthreads);
                return EXIT_FAILURE;
            }
        } else if (ConsoleArgs::is(arg, "-h")) {
            usage();
            return EXIT_SUCCESS;
        } else {
            std::fprintf(stderr, "invalid option %s\n", arg.c_str());
            return EXIT_FAILURE;
        }
    }
    if (folders.empty()) {
        usage();
        return EXIT_FAILURE;
    }

    MessageList messages;
    const std::vector<std::string> files = StyleCatalog::findfiles(folders, messages);
    for (int i = 0; i < messages.count(); ++i)
        std::fprintf(stderr, "%s: %s\n", messages.at(i)->source.c_str(), messages.item(i));

    CatalogWriter writer(format);
    bool written = std::fputs(writer.begin().c_str(), stdout) >= 0;
    StyleCatalog catalog;
    catalog.read(files, threads, [&](const CatalogRow& row) {
        written = std::fputs(writer.row(row).c_str(), stdout) >= 0;
        return written;  // a closed output ends the catalogue
    });
    if (written) written = std::fputs(writer.end().c_str(), stdout) >= 0;
    written = std::fflush(stdout) == 0 && !std::ferror(stdout) && written;
    return written && messages.count() == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
