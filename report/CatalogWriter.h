#pragma once
// A catalogue of style files as text for people, as CSV (RFC 4180: comma-separated, CRLF line ends,
// fields with commas, quotes or line breaks in double quotes) and as one JSON document (its schema is
// the "catalog" of docs/styleinfo.schema.json). Each is written row by row, so a catalogue of any size
// goes out as it is read; all say the same, and texts are always valid UTF-8.

#include <cstddef>
#include <string>

#include "report/StyleCatalog.h"

class CatalogWriter {
public:
    enum class Format { text, csv, json };
    explicit CatalogWriter(Format format) : format_(format) {}

    // What comes before the first row (the CSV header line, the opening of the JSON document).
    std::string begin();
    // One row. The text form starts a new block with a line for each file.
    std::string row(const CatalogRow& row);
    // What comes after the last row: the JSON document's end, the text form's count.
    std::string end();

    // A CSV field, quoted where it has to be.
    static std::string csvfield(const std::string& text);

private:
    Format format_;
    size_t rows_ = 0;
    size_t files_ = 0;
    size_t problems_ = 0;
    size_t duplicates_ = 0;
    std::string lastfile_;
};
