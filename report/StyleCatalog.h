#pragma once
// A catalogue of a collection of style files: every style file below some folders, one row per slot,
// with what a user sorting a collection wants to see (name, tempo, meter, sizes, whether the keyboard
// loads the file), the problems a conversion would meet, and which earlier slot holds the same music.
//
// Style files are known by their content, whatever their names end in; files named ".sty" are listed
// even when they are none (a row saying so), and come first. A file that cannot be read is a row too.
// Files are read on several threads, one file per thread at a time, and the rows are handed to the
// caller in a fixed order (".sty" files first, then by path, then by slot), the same for any number of
// threads; memory grows with the largest file, not with the number of files. Nothing is printed.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/MessageList.h"

struct CatalogRow {
    std::string file;
    int slot = -1;  // 0 to 3; -1 for a file that holds no readable slot directory (see problem)
    bool empty = false;
    std::string name;
    int tempo = 0;   // beats per minute; 0 when unknown
    int meter = -1;  // metercode; -1 when unknown
    int slotbytes = 0;
    int variants = 0;        // variants with at least one measure
    int patterns = 0;        // patterns that hold data
    int64_t filebytes = -1;  // -1 when unknown
    bool toolarge = false;   // more than the keyboard loads
    // What is wrong, "" when nothing: findings joined by "; ".
    std::string problem;
    // The earlier row (in catalogue order) whose slot holds the same track and pattern data; slot -1
    // when there is none.
    std::string duplicatefile;
    int duplicateslot = -1;

    // The slot's musical content, for finding duplicates (valid when hascontent).
    bool hascontent = false;
    std::array<uint64_t, 2> content{};
};

class StyleCatalog {
public:
    // Called with each row in catalogue order; false stops the catalogue.
    using RowSink = std::function<bool(const CatalogRow&)>;

    // The candidate files below `folders` (a file named instead of a folder stands for itself), in
    // catalogue order; duplicates of a path given twice are dropped. Folders that cannot be read go to
    // `messages` and are skipped.
    static std::vector<std::string> findfiles(const std::vector<std::string>& folders, MessageList& messages);
    // The rows of one file: one per slot, one for a file that cannot be read as a style file, none for
    // a file that is not named ".sty" and holds no style. Safe to call from several threads at once.
    static std::vector<CatalogRow> readfile(const std::string& path);
    // Whether a name ends in ".sty", in any case.
    static bool hasstyleextension(const std::string& path);

    // Reads the files on `threads` threads (0: one per core) and hands their rows to `sink` on the
    // calling thread, in order, with the duplicate column filled in. `stop` (may be null), set from
    // any thread, ends the reading early. False when the catalogue was stopped (by `stop` or the sink).
    bool read(const std::vector<std::string>& files, int threads, const RowSink& sink,
              const std::atomic<bool>* stop = nullptr);
};
