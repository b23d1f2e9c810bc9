#pragma once
// Changes style files. Creates a new file of four empty styles from the initialisation style, opens
// one style of a file for replacement or for editing single header fields in place, loads variant
// MIDI files into a fresh StyleBuilder, and writes a style file in which the opened style is
// replaced by the built one while everything else is copied unchanged.
//
// The writer owns the open file (from openstyle to close) and the builder. insertstyle never
// writes over the target in place: the new file is written beside it under a temporary name and
// renamed over it only when complete, so a failure leaves the target as it was.
//
// Every operation that can fail adds English texts to messages() and returns false (or 0).

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/MessageList.h"
#include "style/StyleBuilder.h"
#include "style/StyleHeader.h"
#include "vocabulary/StyleVocabulary.h"

// Told about each variant file while loadvariants runs.
class VariantLoadListener {
public:
    virtual ~VariantLoadListener() = default;
    // Before variant `variant` (0 to 35) is looked for in `file`.
    virtual void loading(int variant, const std::string& file) {}
    // After; the writer's messages() hold at their end what loading the file gave.
    virtual void loaded(int variant, const std::string& file, bool ok) {}
};

class StyleWriter {
public:
    StyleWriter();
    ~StyleWriter();
    StyleWriter(const StyleWriter&) = delete;
    StyleWriter& operator=(const StyleWriter&) = delete;

    // Automatic note retrigger before writing (inwove's "-retrigger", the desktop program's
    // AutoNoteRetrigger setting): this writer's own, off until set, kept across openstyle and close.
    void setautoretrigger(bool on) { autoretrigger_ = on; }

    // Creates `path` holding four empty styles made from the initialisation style `initstyle`
    // (resourcepath("init.sty") when empty). Leaves the writer closed. A user's file is written beside
    // its name, synced and renamed over it when complete; scratch, a file this run made for itself and
    // nobody else reads, is written in place and not synced.
    enum class Target { userfile, scratch };
    bool createfrominit(const std::string& path, const std::string& initstyle = "", Target target = Target::userfile);
    // Opens slot `style` (0..3) of a style file, for update when possible, else read-only, and
    // creates an empty builder.
    bool openstyle(const std::string& path, int style);
    void close();
    bool isopen() const { return file_ != nullptr; }
    // True when the last openstyle failed because an existing file could not be opened or read, not
    // because of what it holds: such a file must not be taken for a missing or foreign one.
    bool unreadable() const { return unreadable_; }

    // Encodes one variant MIDI file into the builder (false without builder or when unreadable).
    bool loadvariant(const std::string& filename, int variation, int chordvariation, const std::string& keyboard);
    // Loads prefix + variantcode + ".mid" for all 36 variants; true when at least one was read and
    // every file that is there could be read.
    // Events that could not be stored as they were are reported in messages() even on success.
    bool loadvariants(const std::string& prefix, const std::string& keyboard, VariantLoadListener* listener = nullptr);
    // Writes the built style at the stream's position: the given header of the replaced style, then
    // the data; the header is completed on the way (the caller writes it again afterwards). Result:
    // the new style's size, 0 on failure. A style that does not fit the format is refused before
    // anything is written.
    uint32_t writestyle(std::FILE* stream, StyleHeader& header);
    // Writes the style file `path`: the open file with the opened style replaced by the built one.
    bool insertstyle(const std::string& path);

    // Field editors of the opened style, reading or writing the file at once.
    bool setname(const std::string& name);
    bool gettempo(int& tempo);
    // The tempo as the file holds it, also outside 40 to 240 (where gettempo reports false): what a
    // dialog shows and compares against.
    bool getstoredtempo(int& tempo);
    bool settempo(int tempo);
    bool getkey(int variation, int chordvariation, int& key, int& minor);
    bool setkey(int variation, int chordvariation, int key, int minor);
    int getmeasures(int variation, int chordvariation);  // -1 on failure
    // chordtype counts from 1 to 20 here.
    bool getchordvariation(int variation, int chordtype, int& chordvariation);
    bool setchordvariation(int variation, int chordtype, int chordvariation);
    bool getprogram(int track, int& bank, int& program);
    bool setprogram(int track, int bank, int program);
    bool getvolume(int track, int& volume);
    bool setvolume(int track, int volume);
    bool getpan(int track, int& pan);
    bool setpan(int track, int pan);
    bool getretrigger(int track, bool& on);
    bool setretrigger(int track, bool on);
    bool getwrap(int track, int& wrap);
    bool setwrap(int track, int wrap);
    bool gettension(int track, bool& on);
    bool settension(int track, bool on);

    MessageList& messages() { return messages_; }
    StyleBuilder* builder() { return builder_.get(); }
    int style() const { return style_; }
    long datastart() const { return datastart_; }
    long trailing() const { return trailing_; }
    long styleoffset() const { return styleoffset_; }
    uint32_t size(int slot) const { return slot >= 0 && slot < styleslots ? sizes_[static_cast<size_t>(slot)] : 0; }

private:
    bool editable() const { return file_ != nullptr && styleoffset_ != 0; }
    bool readbyte(long fieldoffset, uint8_t& value);
    bool writebytes(long fileoffset, const uint8_t* bytes, size_t count);
    bool writebyte(long fieldoffset, uint8_t value);
    bool fieldinstyle(long fieldoffset) const;
    bool getbit(long fieldoffset, int bit, bool& on);
    bool setbit(long fieldoffset, int bit, bool on);
    // Moves the builder's reports into messages().
    void takebuildermessages();

    MessageList messages_;
    std::FILE* file_ = nullptr;
    bool unreadable_ = false;
    bool autoretrigger_ = false;
    std::string openpath_;  // the name the open file was opened under, for messages
    long datastart_ = 0;
    long trailing_ = 0;
    std::array<uint32_t, styleslots> sizes_{};
    int style_ = -1;
    long nameoffset_ = 0;  // the name and size directories where the file head says they are
    long sizeoffset_ = 0;
    long nameentry_ = 0;
    long styleoffset_ = 0;
    std::unique_ptr<StyleBuilder> builder_;
};
