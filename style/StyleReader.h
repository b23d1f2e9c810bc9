#pragma once
// Reads one variant of one style slot of a style file and converts it into a variant MIDI file.
// A reader serves one variant: open() locates the slot, read() loads the header, the variant's six
// tracks and the patterns they use, writemidi() writes the MIDI file. Failures are reported as
// English texts in messages(); each of the three operations clears them first.
//
// Whatever the file says, nothing outside it is read: a truncated file, offsets outside the style or
// sizes that do not fit the file are refused with a message.

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/FileOps.h"
#include "base/MessageList.h"
#include "midi/TrackMessage.h"
#include "style/DescriptionCache.h"
#include "style/EventBlock.h"
#include "style/StyleHeader.h"
#include "vocabulary/StyleVocabulary.h"

class MidiWriter;

// A program in MIDI terms: bank select MSB and LSB and the MIDI program number.
struct MidiProgram {
    int msb = 0;
    int lsb = 0;
    int program = 0;
};

class ChangeSet;

// One track of a variant decoded in memory as writemidi() writes it: the translated initial program and
// the track's channel messages in time order, in ticks of a variant file.
struct DecodedTrack {
    MidiProgram initial;
    std::vector<TrackMessage> messages;
};

class StyleReader {
public:
    // Kinds of KORG files told apart by byte 4 of the file head.
    static constexpr int stylekind = 0;  // "9" or "<": a style file
    static constexpr int otherkind = 1;  // "M" or "I": another kind of KORG file, refused

    StyleReader() = default;
    virtual ~StyleReader() = default;
    StyleReader(const StyleReader&) = delete;
    StyleReader& operator=(const StyleReader&) = delete;

    // Locates slot `style` (0 to 3) of the style file and remembers the variant read() loads. The
    // file stays open until reset() or destruction.
    bool open(const std::string& path, int style, int variation, int chordvariation);
    // Selects another variant of the open slot for the next read(), as open() with the same file and
    // slot would; the slot's bytes are read from the file only once per open().
    bool choosevariant(int variation, int chordvariation);
    // Loads the header, the selected variant's tracks and the patterns they refer to. Fails with
    // isempty() true when the style holds no track data; the header values are valid then.
    bool read();
    bool isempty() const { return empty_; }
    // Writes the loaded variant as a variant MIDI file whose programs are those of `keyboard`
    // (its description "krg" + keyboard + ".p"; "i3" when empty). When no track has a measure and
    // generateempty_ is off, returns true without creating a file. The file appears under `path`
    // only when it was written completely.
    // With `backup`, a file already under `path` that the new one would change is first renamed to
    // backup; one that holds the same bytes is left alone.
    // With `change`, the written file is handed to it to be put in place with the other files of the
    // change (backedup() then tells nothing).
    bool writemidi(const std::string& path, const std::string& keyboard, const std::string& backup = "",
                   ChangeSet* change = nullptr);
    // The loaded variant's six tracks decoded for `keyboard` exactly as writemidi() would write them, but
    // into memory: for a player that plays a slot without any variant file. False with a message as
    // writemidi() fails (no style read, an invalid event with stoponinvalid_).
    bool decodetracks(const std::string& keyboard, std::array<DecodedTrack, styletracks>& tracks);
    // The same conversion into memory: `bytes` holds the variant file's bytes afterwards, and nothing
    // is written anywhere. Empty (and true, wrotefile() false) where writemidi() would write no file.
    bool writemidi(std::vector<uint8_t>& bytes, const std::string& keyboard);
    // After writemidi(): whether it wrote a file (false for a variant without measures unless
    // generateempty_), and whether it kept the earlier file as backup.
    bool wrotefile() const { return wrotefile_; }
    bool backedup() const { return backedup_; }
    // Frees blocks and messages and closes the file: back to a fresh reader.
    void reset();
    // Uses `cache` (which must outlive the reader's use of it) for keyboard descriptions and program
    // mappings instead of the reader's own, so the readers of one run load and look up each only once.
    void sharedescriptions(DescriptionCache* cache) { descriptions_ = cache != nullptr ? cache : &owndescriptions_; }

    const MessageList& messages() const { return messages_; }
    // Diagnostics that do not make an operation fail (the report of an invalid track event), in the
    // order they arose; the caller takes them out.
    MessageList& notices() { return notices_; }

    // Also write a file for a variant without any measure.
    bool generateempty_ = false;
    // An invalid track event stops the conversion with "one or more tracks are not valid" (the
    // desktop program's way) instead of being reported once per run and skipped (the console's).
    bool stoponinvalid_ = false;

    // What open() remembered.
    const std::string& path() const { return path_; }
    int style() const { return style_; }
    int variation() const { return variation_; }
    int chordvariation() const { return chordvariation_; }
    int kind() const { return kind_; }
    uint64_t styleoffset() const { return styleoffset_; }
    // Size in bytes of a slot as the size directory gives it, after a successful open(); 0 outside 0 to 3.
    int slotsize(int slot) const { return slot >= 0 && slot < styleslots ? sizes_[static_cast<size_t>(slot)] : 0; }

    // The slot's bytes as read from the file (header, tracks and patterns), once read() has loaded them.
    std::span<const uint8_t> slotdata() const { return slot_; }

    // Header values after read(), also after a read() that found the style empty.
    const StyleHeader& header() const { return header_; }
    std::string stylename() const { return header_.name(); }
    int tempo() const { return header_.tempobpm(); }  // beats per minute
    int meter() const { return header_.meter; }
    bool retrigger(int track) const { return header_.retriggeron(track); }
    int wrap(int track) const { return header_.wrapvalue(track); }  // 1 to 12 (0 for Drum, Perc)
    bool tension(int track) const { return header_.tensionon(track); }
    int trackprogram(int track) const;
    int trackbank(int track) const;
    int trackvolume(int track) const;
    int trackpan(int track) const;
    int variantkey() const { return variantkey_; }
    int variantmeasures() const { return variantmeasures_; }
    // Chord variation that plays chordtype in the selected variation; values beyond the
    // variation's last chord variation read as 0.
    int chordmap(int chordtype) const;

    const EventBlock& track(int track) const;
    const Pattern& pattern(int pattern) const;
    bool patternused(int pattern) const;
    std::span<const Pattern> patterns() const { return patterns_; }
    // Measure m of a track of the loaded variant (see findmeasure of EventBlock.h).
    MeasureLocation findmeasure(int track, int m) const;

    // A measure of a track as the conversion to a variant file plays it.
    struct PlayedMeasure {
        MeasureLocation location;  // its measure event and the block that holds it
        uint32_t start = 0;        // ticks from the start of the track
        uint32_t end = 0;          // start + the length of the measure's own meter
        // Behind the last event played: the measure's end, or its first invalid event, where the
        // conversion stops the measure.
        size_t played = 0;
        bool stoppedbyinvalid = false;

        size_t playedevents() const { return played - location.event - 1; }
    };

private:
    class MeasureWalk;

public:
    // The measures of a track of the loaded variant one after the other as the conversion plays them:
    // measures 0 to variantmeasures() − 1 of the header, each found as findmeasure() finds it. A
    // measure that is not found is passed over and takes no time. Conversion, report and picture all
    // walk a track through this one class. The reader must outlive it and stay unchanged.
    class TrackPlay {
    public:
        TrackPlay(const StyleReader& reader, int track);
        ~TrackPlay();
        TrackPlay(const TrackPlay&) = delete;
        TrackPlay& operator=(const TrackPlay&) = delete;
        // The next measure played; false after the last.
        bool next(PlayedMeasure& measure);

    private:
        std::unique_ptr<MeasureWalk> walk_;
        int measure_ = 0;
        int measures_ = 0;
        uint32_t time_ = 0;
    };

    // True once an invalid track event has been reported by this reader. One reader serves a whole
    // extraction (choosevariant), so the report comes once per extraction; reset() clears it.
    bool invalideventreported() const { return invalidreported_; }

protected:
    // Called for the first invalid event of this reader when stoponinvalid_ is off. The default adds the
    // two diagnostic lines ("Error: invalid command ..." and "data bytes: ...") to notices().
    virtual void reportinvalidevent(const StyleEvent& event);

private:
    // The track events of a variant's track wait for their place as MIDI messages at absolute times;
    // they are put in time order by a stable sort, so that among equal times the order of queueing stays.
    using Pending = TrackMessage;
    enum class Walk { ok, skipped, stop };

    bool fail(const std::string& text);
    bool loadstyle();
    void queue(uint32_t time, int status, int data1, int data2);
    // Translates a program in the style's (i3) numbering, described in `sourcepath`, for the output
    // keyboard described in `targetpath`; false when no translation was found (the result is then bank
    // 0/0 and the untranslated program). Reports missing description files in messages() without
    // stopping anything.
    bool mapprogramwith(const std::string& sourcepath, const std::string& targetpath, int bank, int program,
                        MidiProgram& result);
    Walk decodemeasure(const PlayedMeasure& measure, int channel);
    // The first track with a measure, or -1.
    int firsttrackwithmeasures() const;
    // Writes the variant file through `writer` and finishes it; false with a message when that failed.
    bool writevariant(MidiWriter& writer, const std::string& keyboard, int chosen);
    void writeconductor(MidiWriter& writer, int chosen);
    bool writetrack(MidiWriter& writer, int track);
    // Decodes one track of the loaded variant into pending_, in time order; false on an invalid event
    // with stoponinvalid_.
    bool decodetrack(int track);
    // The measure events of pattern p in order up to its end event: the index of each inline one, -1
    // for a reference (which a pattern cannot resolve); worked out by read() for every pattern used.
    const std::vector<int32_t>& patternmeasures(int p) const { return patternmeasures_[static_cast<size_t>(p)]; }
    void findpatternmeasures(int p);

    MessageList messages_;
    MessageList notices_;
    bool invalidreported_ = false;
    bool wrotefile_ = false;
    bool backedup_ = false;
    // Keyboard descriptions and program mappings: this reader's own, or those shared by a whole run.
    DescriptionCache owndescriptions_;
    DescriptionCache* descriptions_ = &owndescriptions_;
    std::string path_;
    int style_ = 0;
    int variation_ = 0;
    int chordvariation_ = 0;
    int kind_ = stylekind;
    uint64_t styleoffset_ = 0;
    uint64_t filelength_ = 0;
    std::array<uint16_t, styleslots> sizes_{};
    // The style file, from open() to the next open() or reset().
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &FileOps::close};
    // The slot's bytes once loadstyle() has read them for this open().
    std::vector<uint8_t> slot_;
    bool slotread_ = false;
    bool opened_ = false;
    bool loaded_ = false;  // read() succeeded or found the style empty
    bool empty_ = false;

    StyleHeader header_ = StyleHeader::empty();
    int variantkey_ = 0;
    int variantmeasures_ = 0;
    std::array<int, stylechordtypes> chordmap_{};
    std::array<EventBlock, styletracks> tracks_;
    std::array<Pattern, stylepatterns> patterns_;
    std::array<bool, stylepatterns> patternused_{};
    std::vector<Pending> pending_;
    std::array<std::vector<int32_t>, stylepatterns> patternmeasures_;
    // writemidi(): the description files of the style's keyboard and of the output keyboard.
    std::string sourcepath_;
    std::string targetpath_;
};
