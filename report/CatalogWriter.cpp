/*
 * Turns catalogue rows into plain text, CSV or JSON, returning each piece as a string for the
 * caller to write out. The calls go in a fixed order: begin once, row for each entry, end once.
 * row counts what passes and remembers the last file name, and end puts those counts into the JSON
 * tail or the closing line of the text form. A file is counted when its name differs from that of
 * the row before, so the rows of one file must come one after another.
 */
#include "report/CatalogWriter.h"

#include <cstdio>
#include <iterator>

#include "report/ReportWriter.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

// A negative code stands for an unknown meter and gives an empty text, which leaves the CSV field
// blank. It also keeps such a code away from metersignature.
std::string metertext(int code) {
    if (code < 0) return {};
    const Meter meter = metersignature(code);
    return std::to_string(meter.numerator) + "/" + std::to_string(meter.denominator);
}

// A number, or nothing where it is unknown.
std::string known(int64_t value, bool isknown) {
    return isknown ? std::to_string(value) : std::string();
}

// File name and slot parted by a space, such as "a.sty 3", or nothing for a row that repeats no
// other. The name is still in its stored bytes, so callers pass the result through csvfield or
// utf8text.
std::string duplicatetext(const CatalogRow& row) {
    if (row.duplicateslot < 0) return {};
    return row.duplicatefile + " " + std::to_string(row.duplicateslot);
}

std::string padded(const std::string& text, size_t width) {
    // Width in characters, not bytes: a name of 8-bit characters is shown as UTF-8.
    size_t characters = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted: "é" is C3 A9, two
    // bytes, and counts as one. A text that is already wide enough is returned whole, so a long
    // name shifts its line instead of losing letters.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++characters;
    return characters >= width ? text : text + std::string(width - characters, ' ');
}

// Counts bytes, which is enough for the digits it is given. A number wider than its column is not
// cut.
std::string rightaligned(const std::string& text, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

// The text is made UTF-8 first, so that the quoting works on the bytes that are really written.
// Quotes inside a quoted field are doubled: a "b" becomes "a ""b""".
std::string CatalogWriter::csvfield(const std::string& text) {
    const std::string utf8 = utf8text(text);
    if (utf8.find_first_of(",\"\r\n") == std::string::npos) return utf8;
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string CatalogWriter::begin() {
    switch (format_) {
        case Format::csv:
            // The names stand in the order of the fields array in row; a column added, dropped or
            // moved here must change there too.
            return "file,slot,name,tempo,meter,slotbytes,variants,patterns,filebytes,toolarge,duplicate,problem\r\n";
        case Format::json:
            // No line break follows the bracket, because the first row brings its own. A catalogue
            // without rows therefore closes as an empty array.
            return "{\n  \"rows\": [";
        case Format::text:
            break;
    }
    return {};
}

std::string CatalogWriter::row(const CatalogRow& row) {
    // A row can name a slot and still have no header values. Tempo and meter are then left blank
    // in CSV and null in JSON, so that no placeholder number is taken for a real one.
    const bool slotknown = row.slot >= 0 && row.meter >= 0;
    // Has to be taken before rows_ is raised. It also makes the first row open a file when its
    // name equals the empty initial lastfile_.
    const bool first = rows_ == 0;
    ++rows_;
    if (row.file != lastfile_ || first) ++files_;
    // Counts rows, not single problems: a row whose text joins several problems adds one.
    if (!row.problem.empty()) ++problems_;
    if (row.duplicateslot >= 0) ++duplicates_;
    // Worked out before lastfile_ is overwritten on the next line; afterwards the names would
    // always be equal and the text form would never start a block.
    const bool newfile = row.file != lastfile_ || first;
    lastfile_ = row.file;

    if (format_ == Format::csv) {
        const std::string fields[] = {csvfield(row.file),
                                      known(row.slot, row.slot >= 0),
                                      csvfield(row.name),
                                      known(row.tempo, slotknown),
                                      metertext(slotknown ? row.meter : -1),
                                      known(row.slotbytes, row.slot >= 0),
                                      known(row.variants, slotknown),
                                      known(row.patterns, slotknown),
                                      known(row.filebytes, row.filebytes >= 0),
                                      row.filebytes >= 0 ? (row.toolarge ? "yes" : "no") : "",
                                      csvfield(duplicatetext(row)),
                                      csvfield(row.problem)};
        std::string line;
        for (size_t i = 0; i < std::size(fields); ++i) line += (i > 0 ? "," : "") + fields[i];
        return line + "\r\n";
    }

    if (format_ == Format::json) {
        // Code 0 only stands in for an unknown meter so that metersignature gets no negative code;
        // its result is not written then, as slotknown is false.
        const Meter meter = metersignature(row.meter < 0 ? 0 : row.meter);
        // The comma goes before each row except the first. A row cannot know whether another
        // follows, and JSON allows no comma after the last one.
        std::string out = first ? "\n" : ",\n";
        out += "    {\"file\": " + jsonstring(row.file);
        out += ", \"slot\": " + (row.slot >= 0 ? std::to_string(row.slot) : std::string("null"));
        out += ", \"empty\": " + std::string(row.empty ? "true" : "false");
        out += ", \"name\": " + jsonstring(row.name);
        out += ", \"tempo\": " + (slotknown ? std::to_string(row.tempo) : std::string("null"));
        out += ", \"meter\": " + (slotknown ? "{\"code\": " + std::to_string(row.meter) +
                                                  ", \"numerator\": " + std::to_string(meter.numerator) +
                                                  ", \"denominator\": " + std::to_string(meter.denominator) + "}"
                                            : std::string("null"));
        out += ", \"bytes\": " + std::to_string(row.slotbytes);
        out += ", \"variants\": " + std::to_string(row.variants);
        out += ", \"patterns\": " + std::to_string(row.patterns);
        out += ", \"filebytes\": " + (row.filebytes >= 0 ? std::to_string(row.filebytes) : std::string("null"));
        out += ", \"toolarge\": " + std::string(row.toolarge ? "true" : "false");
        out +=
            ", \"duplicate\": " + (row.duplicateslot >= 0 ? "{\"file\": " + jsonstring(row.duplicatefile) +
                                                                ", \"slot\": " + std::to_string(row.duplicateslot) + "}"
                                                          : std::string("null"));
        out += ", \"problem\": " + (row.problem.empty() ? std::string("null") : jsonstring(row.problem)) + "}";
        return out;
    }

    std::string out;
    if (newfile) {
        out += utf8text(row.file);
        if (row.filebytes >= 0) {
            out += ": " + std::to_string(row.filebytes) + " bytes";
            if (row.toolarge) out += ", too large for the keyboard";
        }
        // A row without a slot speaks for the whole file, so its problem ends the file's own line:
        // after a comma if the size was written, otherwise after a colon.
        if (row.slot < 0) return out + (row.filebytes >= 0 ? ", " : ": ") + utf8text(row.problem) + "\n";
        out += "\n";
    }
    out += "  " + std::to_string(row.slot) + "  ";
    if (row.empty) {
        out += "(empty)";
    } else if (slotknown) {
        // The name is converted before it is padded, since padded counts UTF-8 characters.
        out += padded(utf8text(row.name), 10) + rightaligned(std::to_string(row.tempo), 5) + " " +
               padded(metertext(row.meter), 5) + rightaligned(std::to_string(row.slotbytes), 6) + " bytes " +
               rightaligned(std::to_string(row.variants), 3) + " variants " +
               rightaligned(std::to_string(row.patterns), 3) + " patterns";
    }
    if (row.duplicateslot >= 0) out += "  same as " + utf8text(duplicatetext(row));
    // With neither header values nor the empty mark, the two spaces after the slot number already
    // set the problem apart.
    if (!row.problem.empty()) out += (slotknown || row.empty ? "  " : "") + utf8text(row.problem);
    return out + "\n";
}

std::string CatalogWriter::end() {
    switch (format_) {
        case Format::csv:
            return {};
        case Format::json:
            // After at least one row the bracket goes on a line of its own; without rows it
            // directly follows the opening one from begin.
            return std::string(rows_ > 0 ? "\n  " : "") + "],\n  \"files\": " + std::to_string(files_) +
                   ",\n  \"problems\": " + std::to_string(problems_) +
                   ",\n  \"duplicates\": " + std::to_string(duplicates_) + "\n}\n";
        case Format::text:
            break;
    }
    return std::to_string(files_) + (files_ == 1 ? " file, " : " files, ") + std::to_string(rows_) +
           (rows_ == 1 ? " row, " : " rows, ") + std::to_string(problems_) +
           (problems_ == 1 ? " with a problem, " : " with problems, ") + std::to_string(duplicates_) +
           (duplicates_ == 1 ? " duplicate\n" : " duplicates\n");
}
