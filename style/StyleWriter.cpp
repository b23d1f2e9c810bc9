/*
 * Edits single header fields of one style directly in an opened style file, or builds a new file
 * in which that style is replaced by one made from variant files. openstyle checks the file head
 * and derives the offsets and sizes that the later steps rely on, so it has to succeed before
 * loading, inserting or editing. Loading fills the builder; insertstyle then copies the opened
 * file slot by slot and lets writestyle supply the chosen slot. The field editors take offsets
 * counted from the start of the opened style and pass fieldinstyle before they touch the file.
 * close drops file, builder and offsets together, while the messages stay readable.
 */
#include "style/StyleWriter.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/FileKind.h"
#include "base/FileOps.h"
#include "base/ReplacementFile.h"
#include "keyboard/ResourcePath.h"
#include "style/EmptyStyleFile.h"
#include "style/FileHeadLayout.h"
#include "style/FileUtilities.h"
#include "style/StyleCursor.h"
#include "text/Texts.h"

namespace {

// The file head up to the directory fields, and the four directory fields after them.
constexpr size_t headsize = 16;
// Sizes of the name directory are a whole number of 10-byte names.
constexpr uint32_t nameentrysize = StyleHeader::namelength;
// One entry of the size directory: a three-byte address, a byte holding 4, and a two-byte size.
// openstyle reads and insertstyle writes this same layout.
constexpr size_t sizeentrysize = 6;
// An existing style file that the system fails to open or read: not to be mistaken for a missing one.
constexpr const char* cannotread = "style.writer.unreadable";

// Reads count bytes at offset; false unless all of them were there. `ioerror` tells a failing file
// from one that is only too short.
bool readat(std::FILE* file, long offset, size_t count, std::vector<uint8_t>& out, bool* ioerror = nullptr) {
    out.assign(count, 0);
    if (ioerror != nullptr) *ioerror = false;
    if (FileOps::seek(file, offset, SEEK_SET) != 0) {
        if (ioerror != nullptr) *ioerror = true;
        return false;
    }
    const size_t got = FileOps::read(out.data(), count, file);
    // Has to be asked before the clearing below, which wipes the flag. A short read without the
    // flag means that the file simply ended.
    if (ioerror != nullptr) *ioerror = got != count && FileOps::error(file);
    // The same stream serves many later reads and writes, so an end-of-file or error flag from
    // this read must not be taken for a failure of theirs.
    FileOps::clearerror(file);
    return got == count;
}

// Leaves the stream at its end, so whoever reads next has to seek first, as readat does. The
// result is -1 when the length cannot be found.
long filelength(std::FILE* file) {
    if (FileOps::seek(file, 0, SEEK_END) != 0) return -1;
    return FileOps::tell(file);
}

bool readwhole(std::FILE* file, std::vector<uint8_t>& out) {
    const long length = filelength(file);
    if (length < 0) return false;
    return readat(file, 0, static_cast<size_t>(length), out);
}

// Reads at most `limit` bytes from the start of a file (fewer when it is shorter); false when it
// cannot be opened or read.
bool readfilestart(const std::string& path, size_t limit, std::vector<uint8_t>& out) {
    std::FILE* file = FileOps::open(path.c_str(), "rb");
    if (file == nullptr) return false;
    out.assign(limit, 0);
    const size_t got = FileOps::read(out.data(), limit, file);
    const bool failed = got < limit && FileOps::error(file);
    FileOps::close(file);
    // The buffer shrinks to what was really read, so a cursor over a short file runs out at its
    // true end instead of decoding the zero filling.
    out.resize(got);
    return !failed;
}

bool writeall(std::FILE* file, const uint8_t* bytes, size_t count) {
    // An empty slot has nothing to copy and counts as written.
    return count == 0 || FileOps::write(bytes, count, file) == count;
}

}  // namespace

StyleWriter::StyleWriter() = default;

StyleWriter::~StyleWriter() {
    close();
}

// Can be called at any time, also twice. It leaves messages_, unreadable_, openpath_ and
// autoretrigger_ alone; openstyle depends on that, because it reports a failure first and closes
// afterwards.
void StyleWriter::close() {
    builder_.reset();
    if (file_ != nullptr) FileOps::close(file_);
    file_ = nullptr;
    datastart_ = 0;
    trailing_ = 0;
    sizes_.fill(0);
    style_ = -1;
    nameoffset_ = sizeoffset_ = nameentry_ = 0;
    // Zero makes editable() false; the data of a real style begins behind the file head, so its
    // offset is above zero.
    styleoffset_ = 0;
}

// The builder's list is emptied after the copy, so that a message is not reported again by the
// next call.
void StyleWriter::takebuildermessages() {
    if (!builder_) return;
    messages_.append(builder_->messages());
    builder_->messages().clear();
}

// Takes the first 16 bytes and the four style headers from the initialisation style and has
// emptystylefile build the new file from them. The writer is closed before anything is checked, so
// a style opened earlier is gone even when this fails.
bool StyleWriter::createfrominit(const std::string& path, const std::string& initstyle, Target target) {
    messages_.clear();
    close();
    const std::string initpath = initstyle.empty() ? resourcepath("init.sty") : initstyle;
    // Only a regular file is read: a FIFO would block the reading for good.
    std::string why;
    // A missing file passes this test and is reported as not found further down, when the reading
    // fails.
    if (!regularorabsent(initpath, why)) {
        messages_.add(Texts::format("style.writer.initnotregular", {initpath, why}));
        return false;
    }
    std::vector<uint8_t> init;
    // Only the file head and the four style headers are used, however large the file is.
    constexpr size_t initstylebytes = stylefileheadsize + styleslots * styleheadersize;
    if (!readfilestart(initpath, initstylebytes, init)) {
        std::error_code ec;
        messages_.add(Texts::text(std::filesystem::exists(initpath, ec) ? "style.writer.initunreadable"
                                                                        : "style.writer.initnotfound"));
        return false;
    }
    StyleCursor cursor(init.data(), init.size());
    std::array<uint8_t, headsize> magic{};
    const bool headread = cursor.bytes(magic.data(), magic.size());
    const bool korg = headread && std::memcmp(magic.data(), "KORG", 4) == 0 && (magic[4] == '9' || magic[4] == '<');
    std::array<StyleHeader, styleslots> headers;
    bool ok = korg && cursor.seek(stylefileheadsize);
    // Each decode moves the cursor on to the next header. After the first failure the rest are
    // skipped, and a file too short for four headers is refused as invalid.
    for (StyleHeader& header : headers) ok = ok && header.decode(cursor);
    if (!ok) {
        messages_.add(Texts::text("style.writer.initinvalid"));
        return false;
    }
    const std::vector<uint8_t> bytes = emptystylefile(magic, headers);
    bool written = false;
    if (target == Target::scratch) {
        written = writescratch(path, [&bytes](std::FILE* out) { return writeall(out, bytes.data(), bytes.size()); });
    } else {
        ReplacementFile out(path);
        bool closeerror = false;
        // commit comes last in the chain, so it is reached only after every byte was written; an
        // incomplete file never takes the target's name.
        written = out.file() != nullptr && writeall(out.file(), bytes.data(), bytes.size()) && out.commit(closeerror);
    }
    if (!written) {
        messages_.add(Texts::text("style.writer.notcreated"));
        return false;
    }
    return true;
}

// Everything is checked before the members are filled in, and the builder is created last. After a
// failure there is therefore no builder, and the loading methods return false.
bool StyleWriter::openstyle(const std::string& path, int style) {
    messages_.clear();
    close();
    unreadable_ = false;
    if (path.empty()) {
        messages_.add(Texts::text("style.writer.noname"));
        return false;
    }
    if (style < 0 || style >= styleslots) {
        messages_.add(Texts::text("style.writer.nostyle"));
        return false;
    }
    file_ = FileOps::open(path.c_str(), "rb+");
    // A file that may not be written can still be opened as the source for insertstyle; the field
    // setters then fail at the write.
    if (file_ == nullptr) file_ = FileOps::open(path.c_str(), "rb");
    if (file_ == nullptr) {
        std::error_code ec;
        unreadable_ = std::filesystem::exists(path, ec);
        messages_.add(Texts::text(unreadable_ ? cannotread : "style.writer.notfound"));
        return false;
    }
    std::vector<uint8_t> head;
    bool ioerror = false;
    // Reads 32 bytes: the 16 up to the directory fields and the four 4-byte fields. If fewer are
    // there, ok is false with ioerror unset, and the file is reported as invalid rather than
    // unreadable.
    bool ok = readat(file_, 0, 2 * headsize, head, &ioerror);
    uint32_t nameoffset = 0, namesize = 0, sizeoffset = 0, sizesize = 0;
    if (ok) {
        StyleCursor cursor(head.data(), head.size());
        const uint8_t* magic = cursor.take(headsize);
        ok = std::memcmp(magic, "KORG", 4) == 0 && (magic[4] == '9' || magic[4] == '<') && magic[6] == 4;
        nameoffset = cursor.le32();
        namesize = cursor.le32();
        sizeoffset = cursor.le32();
        sizesize = cursor.le32();
        // The names and sizes are written where the head says; a head whose directories could not take
        // them would have other bytes overwritten: such a file is refused as damaged.
        ok = ok && !cursor.failed() && directoriesfit(nameoffset, namesize, sizeoffset, sizesize);
    }
    std::vector<uint8_t> directory;
    // Only the 24 bytes of the four entries are read, whatever size the head gives for the
    // directory; that size still decides where the data begins. ioerror keeps its earlier value
    // when this read is skipped.
    ok = ok && readat(file_, static_cast<long>(sizeoffset), styleslots * sizeentrysize, directory, &ioerror);
    const long length = ok ? filelength(file_) : -1;
    // An input error is tested ahead of the invalid case, since a failed read also leaves ok false
    // and says nothing about the contents.
    if (ioerror || (ok && length < 0)) {
        unreadable_ = true;
        messages_.add(Texts::text(cannotread));
        close();
        return false;
    }
    if (!ok) {
        messages_.add(Texts::text("style.writer.invalid"));
        close();
        return false;
    }
    StyleCursor cursor(directory.data(), directory.size());
    for (uint32_t& size : sizes_) {
        // Steps over the address and the byte after it. Positions are worked out from the sizes
        // alone, so the stored addresses are not used here.
        cursor.skip(4);
        size = cursor.le16();
    }
    // The style data follows the size directory directly.
    datastart_ = static_cast<long>(sizeoffset) + static_cast<long>(sizesize);
    long total = 0;
    for (uint32_t size : sizes_) total += size;
    // Bytes behind the last style. With data from 200, sizes adding up to 1000 and a length of
    // 1210, 10 are left. The value is negative when the file is shorter than its sizes claim;
    // insertstyle refuses such a file.
    trailing_ = length - datastart_ - total;
    style_ = style;
    nameoffset_ = static_cast<long>(nameoffset);
    sizeoffset_ = static_cast<long>(sizeoffset);
    nameentry_ = nameoffset_ + static_cast<long>(nameentrysize) * style;
    styleoffset_ = datastart_;
    // Styles lie back to back, so the opened one starts after the sizes of those before it. With
    // data from 200 and sizes 300 and 250 in slots 0 and 1, slot 2 starts at 750.
    for (int i = 0; i < style; ++i) styleoffset_ += sizes_[static_cast<size_t>(i)];
    builder_ = std::make_unique<StyleBuilder>();
    openpath_ = path;
    return true;
}

// Does not clear messages(), so the reports of several single loads add up, unlike in
// loadvariants.
bool StyleWriter::loadvariant(const std::string& filename, int variation, int chordvariation,
                              const std::string& keyboard) {
    if (!builder_) return false;
    const bool ok = builder_->loadvariant(filename, variation, chordvariation, keyboard);
    takebuildermessages();
    return ok;
}

// Goes through all variants even after one has failed, so that one run names every file at fault.
// A missing file alone gives a warning; a refused or unloadable one makes the whole load fail.
bool StyleWriter::loadvariants(const std::string& prefix, const std::string& keyboard, VariantLoadListener* listener) {
    messages_.clear();
    if (!builder_) return false;
    bool any = false;
    bool refused = false;
    std::vector<std::string> unloadable;
    std::vector<std::string> missing;
    for (int v = 0; v < stylevariations; ++v)
        for (int c = 0; c <= lastchordvariation(v); ++c) {
            const std::string name = variantfilename(prefix, v, c);
            if (listener != nullptr) listener->loading(variantindex(v, c), name);
            const bool loaded = builder_->loadvariant(name, v, c, keyboard);
            if (loaded) {
                any = true;
            } else if (builder_->refusedwithreason()) {
                refused = true;  // its own message says why
            } else {
                std::error_code ec;
                if (std::filesystem::exists(name, ec))
                    unloadable.push_back(name);
                else
                    missing.push_back(std::filesystem::path(name).filename().string());
            }
            // Taken over before the listener is told, because loaded() promises that the messages
            // about this file are already at the end of the list.
            takebuildermessages();
            if (listener != nullptr) listener->loaded(variantindex(v, c), name, loaded);
        }
    // A variant file that is there but cannot be read would silently be left out of the new style,
    // which then replaces the slot: the whole load fails instead.
    for (const std::string& name : unloadable) messages_.add(Texts::format("style.writer.unloadable", {name}));
    const bool ok = any && unloadable.empty() && !refused;
    if (ok) {
        // What the style does not get from the files is said, though the packing goes on.
        if (!missing.empty()) {
            std::string names;
            for (const std::string& name : missing) names += (names.empty() ? "" : " ") + name;
            messages_.add(
                MessageList::Kind::warning, "",
                Texts::format(missing.size() == 1 ? "style.writer.missingvariant" : "style.writer.missingvariants",
                              {static_cast<long long>(missing.size()), names}));
        }
        // Left until the load is known to be good, so a failed load does not carry tempo reports
        // as well.
        builder_->reporttempos();
        takebuildermessages();
    }
    return ok;
}

uint32_t StyleWriter::writestyle(std::FILE* stream, StyleHeader& header) {
    if (stream == nullptr || !builder_) return 0;
    // Comes before checklimits, so that the limits are tested on the notes as they will be
    // written.
    if (autoretrigger_) builder_->autoretrigger();
    if (!builder_->checklimits()) {
        takebuildermessages();
        return 0;
    }
    const std::array<uint8_t, styleheadersize> bytes = header.encode();
    // The header written here holds the place in front of the data. writedata completes the header
    // object, and insertstyle later overwrites these bytes with the finished version.
    if (!writeall(stream, bytes.data(), bytes.size()) || !builder_->writedata(stream, header)) {
        takebuildermessages();
        messages_.add(Texts::text("style.writer.writefailed"));
        return 0;
    }
    return builder_->stylesize();
}

// Copies everything in front of the styles, then the four slots with the opened one replaced, then
// the trailing bytes, and corrects the size directory at the end. The members are not changed:
// afterwards the writer still describes the file it opened, with the old sizes, so openstyle is
// needed to work on the result.
bool StyleWriter::insertstyle(const std::string& path) {
    messages_.clear();
    if (file_ == nullptr) {
        messages_.add(Texts::text("style.writer.notwritable"));
        return false;
    }
    // The whole open file is read into memory: one that could never be a style file is refused first.
    if (filelength(file_) > maxstylefilebytes) {
        messages_.add(Texts::format("style.writer.toolarge", {openpath_}));
        return false;
    }
    std::vector<uint8_t> source;
    const bool sourceread = readwhole(file_, source);
    // The open file was whole when it was opened; failing to read it now is no fault of its contents.
    if (!sourceread) {
        messages_.add(Texts::format("style.writer.fileunreadable", {openpath_}));
        return false;
    }
    ReplacementFile out(path);
    if (out.file() == nullptr) {
        messages_.add(Texts::text("style.writer.cannotcreate"));
        return false;
    }
    std::FILE* file = out.file();
    // Looked up only when it is said: the first lookup of any text reads every language set, which
    // costs a packing that goes well about a twentieth of its work.
    const auto invalid = [this] { messages_.add(Texts::text("style.writer.originalinvalid")); };
    // The file may have changed since openstyle, so its length is compared again before datastart_
    // bytes are taken from the buffer.
    if (source.size() < static_cast<size_t>(datastart_)) {
        invalid();
        return false;
    }
    if (!writeall(file, source.data(), static_cast<size_t>(datastart_))) {
        messages_.add(Texts::text("style.writer.writefailedmaybe"));
        return false;
    }
    std::array<uint32_t, styleslots> newsizes = sizes_;
    // Position in the old file. The new file has its own, because the replaced style may have
    // another size.
    size_t position = static_cast<size_t>(datastart_);
    for (int i = 0; i < styleslots; ++i) {
        const size_t oldsize = sizes_[static_cast<size_t>(i)];
        if (i == style_) {
            const long newoffset = FileOps::tell(file);
            StyleCursor cursor(source.data(), source.size());
            StyleHeader header;
            // The old header is the base for the new style, so whatever the builder does not set
            // in it is carried over.
            if (!cursor.seek(position) || !header.decode(cursor)) {
                invalid();
                return false;
            }
            if (position + oldsize > source.size()) {
                invalid();
                return false;
            }
            position += oldsize;
            const uint32_t size = writestyle(file, header);
            if (size == 0) {
                messages_.add(Texts::text("style.writer.insertfailed"));
                return false;
            }
            newsizes[static_cast<size_t>(i)] = size;
            const std::array<uint8_t, styleheadersize> bytes = header.encode();
            bool ok = FileOps::seek(file, newoffset, SEEK_SET) == 0 && writeall(file, bytes.data(), bytes.size());
            // The directory keeps a second copy of the style's name, taken from the first bytes of
            // the encoded header, so both places agree.
            ok = ok && FileOps::seek(file, nameoffset_ + static_cast<long>(nameentrysize) * i, SEEK_SET) == 0 &&
                 writeall(file, bytes.data(), StyleHeader::namelength);
            // Back to the end of the new style. Without this the next slot would be written right
            // behind the name entry and destroy the head of the file.
            ok = ok && FileOps::seek(file, newoffset + static_cast<long>(size), SEEK_SET) == 0;
            if (!ok) {
                messages_.add(Texts::text("style.writer.writefailed"));
                return false;
            }
        } else {
            if (position + oldsize > source.size()) {
                invalid();
                return false;
            }
            if (!writeall(file, source.data() + position, oldsize)) {
                messages_.add(Texts::text("style.writer.writefailed"));
                return false;
            }
            position += oldsize;
        }
    }
    // position cannot lie beyond the end of the buffer here, since each slot was checked before it
    // was added; the difference is thus zero or more.
    if (!writeall(file, source.data() + position, source.size() - position)) {
        invalid();
        return false;
    }
    // Replacing a style moves the ones behind it: if slot 1 grows from 200 to 500 bytes, slots 2
    // and 3 lie 300 bytes further on. So all four entries are written again, not just the changed
    // one.
    const std::array<uint32_t, styleslots> addresses = styleaddresses(newsizes);
    bool ok = FileOps::seek(file, sizeoffset_, SEEK_SET) == 0;
    for (size_t i = 0; i < styleslots && ok; ++i) {
        const uint8_t four = 4;
        ok = put24(file, addresses[i]) && writeall(file, &four, 1) && put16(file, newsizes[i]);
    }
    bool closeerror = false;
    if (!ok || !out.commit(closeerror)) {
        // Tells a failure in writing or closing the new file from a failure to put it in the
        // target's place.
        messages_.add(Texts::text(!ok || closeerror ? "style.writer.writefailed" : "style.writer.cannotcreate"));
        return false;
    }
    return true;
}

// --- field editors ---

bool StyleWriter::fieldinstyle(long fieldoffset) const {
    // A field is only touched where the opened style really holds its header.
    if (!editable() || style_ < 0 || style_ >= styleslots) return false;
    // A style may be shorter than a full header, and an empty slot has size 0. Its fields are then
    // refused, as writing them would hit the next style or the trailing bytes.
    const long limit = std::min<long>(styleheadersize, sizes_[static_cast<size_t>(style_)]);
    return fieldoffset >= 0 && fieldoffset < limit;
}

bool StyleWriter::writebyte(long fieldoffset, uint8_t value) {
    return fieldinstyle(fieldoffset) && writebytes(styleoffset_ + fieldoffset, &value, 1);
}

bool StyleWriter::readbyte(long fieldoffset, uint8_t& value) {
    if (!fieldinstyle(fieldoffset)) return false;
    std::vector<uint8_t> byte;
    if (!readat(file_, styleoffset_ + fieldoffset, 1, byte)) return false;
    StyleCursor cursor(byte.data(), byte.size());
    value = cursor.byte();
    return !cursor.failed();
}

// Takes an offset in the file, not in the style, because setname also writes to the name directory
// outside the style. The limits have to be checked by the caller.
bool StyleWriter::writebytes(long fileoffset, const uint8_t* bytes, size_t count) {
    if (!editable()) return false;
    bool ok =
        FileOps::seek(file_, fileoffset, SEEK_SET) == 0 && writeall(file_, bytes, count) && FileOps::flush(file_) == 0;
    FileOps::clearerror(file_);
    return ok;
}

bool StyleWriter::getbit(long fieldoffset, int bit, bool& on) {
    uint8_t value = 0;
    if (!readbyte(fieldoffset, value)) return false;
    on = (value >> bit) & 1;
    return true;
}

// Reads the byte first so that its other seven bits survive. With 0x05 stored, switching bit 1 on
// writes 0x07, and switching bit 0 off writes 0x04.
bool StyleWriter::setbit(long fieldoffset, int bit, bool on) {
    uint8_t value = 0;
    if (!readbyte(fieldoffset, value)) return false;
    value = static_cast<uint8_t>(on ? value | (1u << bit) : value & ~(1u << bit));
    return writebyte(fieldoffset, value);
}

bool StyleWriter::setname(const std::string& name) {
    // Tests the last byte of the name in the header, which covers the bytes before it too. The
    // directory entry must end before the style data, or the write would run into the first style.
    if (!fieldinstyle(StyleHeader::namelength - 1) || nameentry_ < 0 ||
        nameentry_ + StyleHeader::namelength > datastart_)
        return false;
    std::array<uint8_t, StyleHeader::namelength> bytes;
    // Shorter names are filled up with spaces and longer ones are cut, so an old name leaves no
    // remains.
    bytes.fill(' ');
    std::copy_n(name.begin(), std::min(name.size(), bytes.size()), bytes.begin());
    // The name is stored twice, in the directory and in the style's header, and both have to
    // change together.
    return writebytes(nameentry_, bytes.data(), bytes.size()) &&
           writebytes(styleoffset_ + StyleHeader::nameoffset, bytes.data(), bytes.size());
}

// Leaves tempo untouched when the stored value is out of range, so a caller's default survives.
bool StyleWriter::gettempo(int& tempo) {
    int bpm = 0;
    if (!getstoredtempo(bpm) || bpm < StyleBuilder::mintempo || bpm > StyleBuilder::maxtempo) return false;
    tempo = bpm;
    return true;
}

bool StyleWriter::getstoredtempo(int& tempo) {
    uint8_t value = 0;
    if (!readbyte(StyleHeader::tempooffset, value)) return false;
    tempo = value + StyleHeader::tempobias;
    return true;
}

// The range is checked before the bias is taken off, so that the narrowing to one byte only sees
// tempos the format allows.
bool StyleWriter::settempo(int tempo) {
    if (tempo < StyleBuilder::mintempo || tempo > StyleBuilder::maxtempo) return false;
    return writebyte(StyleHeader::tempooffset, static_cast<uint8_t>(tempo - StyleHeader::tempobias));
}

// Each variant has two bytes in the header, the key code and then the measures. The code is twice
// the key plus one for minor: 19 gives key 9 with minor 1.
bool StyleWriter::getkey(int variation, int chordvariation, int& key, int& minor) {
    const int index = variantindex(variation, chordvariation);
    uint8_t value = 0;
    if (index < 0 || !readbyte(StyleHeader::variantoffset + 2 * index, value) || value >= keycodelimit) return false;
    key = value / 2;
    minor = value & 1;
    return true;
}

// Any minor other than zero counts as 1, so the codes written run from 0 to 23.
bool StyleWriter::setkey(int variation, int chordvariation, int key, int minor) {
    const int index = variantindex(variation, chordvariation);
    if (index < 0 || key < 0 || key > 11) return false;
    return writebyte(StyleHeader::variantoffset + 2 * index, static_cast<uint8_t>(key * 2 + (minor ? 1 : 0)));
}

int StyleWriter::getmeasures(int variation, int chordvariation) {
    const int index = variantindex(variation, chordvariation);
    uint8_t value = 0;
    // The second byte of the variant's pair: for index 5 that is byte 11 after variantoffset.
    if (index < 0 || !readbyte(StyleHeader::variantoffset + 2 * index + 1, value)) return -1;
    return value;
}

bool StyleWriter::getchordvariation(int variation, int chordtype, int& chordvariation) {
    if (variation < 0 || variation >= stylevariations || chordtype < 1 || chordtype > stylechordtypes) return false;
    uint8_t value = 0;
    // The map holds one row of chord types for each variation. The -1 is there because chordtype
    // counts from 1: with 20 types, variation 2 and chordtype 5 give byte 44 of the map.
    if (!readbyte(StyleHeader::chordmapoffset - 1 + stylechordtypes * variation + chordtype, value)) return false;
    if (value >= stylechordvariations) return false;
    chordvariation = value;
    return true;
}

bool StyleWriter::setchordvariation(int variation, int chordtype, int chordvariation) {
    if (variation < 0 || variation >= stylevariations || chordtype < 1 || chordtype > stylechordtypes) return false;
    // The upper limit depends on the variation, as not all of them need have the same number of
    // chord variations.
    if (chordvariation < 0 || chordvariation > lastchordvariation(variation)) return false;
    return writebyte(StyleHeader::chordmapoffset - 1 + stylechordtypes * variation + chordtype,
                     static_cast<uint8_t>(chordvariation));
}

// Each track has four bytes: program, bank, volume and pan, in this order. For track 3 they are
// bytes 12 to 15 after trackoffset. Both results are set only when both reads succeeded.
bool StyleWriter::getprogram(int track, int& bank, int& program) {
    if (track < 0 || track >= styletracks) return false;
    uint8_t p = 0, b = 0;
    if (!readbyte(StyleHeader::trackoffset + 4 * track, p) || !readbyte(StyleHeader::trackoffset + 4 * track + 1, b))
        return false;
    program = p;
    bank = b;
    return true;
}

bool StyleWriter::setprogram(int track, int bank, int program) {
    if (track < 0 || track >= styletracks || bank < 0 || bank > 255 || program < 0 || program > 255) return false;
    return writebyte(StyleHeader::trackoffset + 4 * track, static_cast<uint8_t>(program)) &&
           writebyte(StyleHeader::trackoffset + 4 * track + 1, static_cast<uint8_t>(bank));
}

// Gives the stored byte as it is, so a file may yield a volume above 127, which setvolume would
// refuse.
bool StyleWriter::getvolume(int track, int& volume) {
    uint8_t value = 0;
    if (track < 0 || track >= styletracks || !readbyte(StyleHeader::trackoffset + 4 * track + 2, value)) return false;
    volume = value;
    return true;
}

bool StyleWriter::setvolume(int track, int volume) {
    if (track < 0 || track >= styletracks || volume < 0 || volume > 127) return false;
    return writebyte(StyleHeader::trackoffset + 4 * track + 2, static_cast<uint8_t>(volume));
}

bool StyleWriter::getpan(int track, int& pan) {
    uint8_t value = 0;
    if (track < 0 || track >= styletracks || !readbyte(StyleHeader::trackoffset + 4 * track + 3, value)) return false;
    pan = value;
    return true;
}

bool StyleWriter::setpan(int track, int pan) {
    // panprogram itself is allowed and is the highest value that can be stored.
    if (track < 0 || track >= styletracks || pan < 0 || pan > panprogram) return false;
    return writebyte(StyleHeader::trackoffset + 4 * track + 3, static_cast<uint8_t>(pan));
}

bool StyleWriter::getretrigger(int track, bool& on) {
    // The track number is also the bit number in the retrigger byte. A track without this setting
    // is turned away before the file is read.
    return trackhasretrigger(track) && getbit(StyleHeader::retriggeroffset, track, on);
}

bool StyleWriter::setretrigger(int track, bool on) {
    return trackhasretrigger(track) && setbit(StyleHeader::retriggeroffset, track, on);
}

bool StyleWriter::getwrap(int track, int& wrap) {
    uint8_t value = 0;
    // The wrap bytes begin with the one for firstretriggertrack, so that number is taken off the
    // track to find its byte.
    if (!trackhaswrap(track) || !readbyte(StyleHeader::wrapoffset - firstretriggertrack + track, value)) return false;
    if (value + 1 > StyleBuilder::maxwrap) return false;
    wrap = value + 1;
    return true;
}

// Stored as one less than the value used outside: a wrap of 1 is written as 0 and comes back from
// getwrap as 1.
bool StyleWriter::setwrap(int track, int wrap) {
    if (!trackhaswrap(track) || wrap < 1 || wrap > StyleBuilder::maxwrap) return false;
    return writebyte(StyleHeader::wrapoffset - firstretriggertrack + track, static_cast<uint8_t>(wrap - 1));
}

bool StyleWriter::gettension(int track, bool& on) {
    return trackhastension(track) && getbit(StyleHeader::tensionoffset, track, on);
}

// Works like setretrigger, on a byte of its own: the track number picks the bit, and the bits of
// the other tracks stay as they are.
bool StyleWriter::settension(int track, bool on) {
    return trackhastension(track) && setbit(StyleHeader::tensionoffset, track, on);
}
