#pragma once
// The in-memory style under construction while variant MIDI files are packed into a style slot:
// per variant and style track one MeasureList of 4-byte track events cut into measures, the shared
// patterns, and the style-wide settings the variant files carry. Settings accumulate over every
// file loaded into one builder. Owned by the StyleWriter from openstyle to close; writedata lays
// the built style out (patterns found, header fields filled, track data written).

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/MessageList.h"
#include "style/DescriptionCache.h"
#include "style/MeasureList.h"
#include "style/StyleHeader.h"
#include "vocabulary/StyleVocabulary.h"

class StyleBuilder {
public:
    static constexpr int defaulttempo = 120;
    static constexpr int mintempo = stylemintempo;
    static constexpr int maxtempo = stylemaxtempo;
    // Wrap settings are stored minus 1; 8 (wrap 9) until a file says otherwise.
    static constexpr int defaultwrap = 8;
    static constexpr int maxwrap = 12;
    // Chord map entry that no file has given.
    static constexpr uint8_t chordmapunset = 255;
    // Runs longer than this are not looked for when measures are shared.
    static constexpr int maxrun = 8;
    // A variant's measure count is stored in one byte, and 0 there means an empty variant.
    static constexpr uint32_t maxvariantmeasures = 255;
    // Highest start offset a note can have: 510 and 511 mark pieces continued across a barline.
    static constexpr uint32_t maxnoteoffset = notecontinued - 1;
    // Longest length a note piece can hold, for the same reason; in a measure longer than that a note
    // may end past unit 509 and still fit.
    static constexpr uint32_t maxnotelength = notecontinued - 1;
    // Offsets are 9 bits wide.
    static constexpr uint32_t maxeventoffset = StyleEvent::maxoffset;
    // A style of 65535 bytes holds no more 4-byte events than this besides its header: a variant file
    // that stores more cannot become a style, and is stopped before it takes more memory.
    static constexpr uint32_t maxstoredevents = (stylemaxsize - styleheadersize) / 4;
    // Reports of events that could not be stored as they were, per variant file; more are counted only.
    static constexpr int maxreports = 100;
    // Events that may wait in the event collection's queue while a file is encoded: four times what a
    // style can store, for events that are not stored (other channels, set-up, texts).
    static constexpr int32_t maxwaitingevents = 4 * static_cast<int32_t>(maxstoredevents);

    StyleBuilder();

    // Encodes one variant MIDI file into the builder; false when the file cannot be read. The
    // keyboard names the numbering of the file's bank selects and program changes ("" = i3).
    bool loadvariant(const std::string& filename, int variation, int chordvariation, const std::string& keyboard);
    // Retrigger on for every track that played a note of two beats or longer.
    void autoretrigger();

    // --- encoding operations (the StyleEncoder calls these; measures m count from 0, offsets are
    // style units from the measure start). They return false when nothing was stored. ---

    // A note from (sm, so) to (em, eo). Without a start it runs from measure 0; without a stop it
    // ends with its start measure and sounds on. A start that does not fit is reported and the note
    // left out; an end that does not fit is reported and cut to the last offset that fits.
    bool addnote(int variant, int track, bool started, uint32_t sm, uint32_t so, bool stopped, uint32_t em, uint32_t eo,
                 int velocity, int key);
    bool addpitchbend(int variant, int track, uint32_t m, uint32_t offset, int value);
    // A program with the bank select values in force; at the very start of a file it may become
    // the track's default instead of an event.
    bool addprogram(int variant, int track, uint32_t m, uint32_t offset, int msb, int lsb, int program);
    bool addchannelpressure(int variant, int track, uint32_t m, uint32_t offset, int pressure);
    bool addpolyaftertouch(int variant, int track, uint32_t m, uint32_t offset, int key, int pressure);
    // A control change; at the very start of a file volume and pan may become the track's defaults.
    bool addcontrol(int variant, int track, uint32_t m, uint32_t offset, int controller, int value);
    // An event at (m, offset) that is not a track event still makes the variant that long.
    void extendvariant(int variant, uint32_t m, uint32_t offset);
    // The track's initial settings are over ("end-init" marker).
    void endinit(int track);
    // Pending initial settings of all tracks are open again (each file starts its own).
    void startfile();
    // The file being loaded stored more events than any style can hold.
    bool overfull() const { return storedevents_ > maxstoredevents; }
    // The file being loaded was refused with a message of its own (too large), not for being unreadable.
    bool refusedwithreason() const { return refusedwithreason_; }
    void refusefile(const std::string& text);
    // Messages about the whole load that a caller adds after the last file: the variant files that gave
    // tempos other than the one the style keeps.
    void reporttempos();
    void setstylename(const std::string& name);
    void setvariantkey(int variant, int sharpsflats, int minor);
    void setchordmap(int variation, int chordtype, int chordvariation);
    void settempo(int beatsperminute);  // limited to 40..240
    void setretrigger(int track, bool on);
    void setwrap(int track, int wrapminus1);
    void settension(int track, bool on);
    void setlongnotes(int track);
    // Reads a "CHORDMAP:", "RETRIGGER:", "WRAP:" or "TENSION:" text of the file of the given
    // variant; false for any other text.
    bool applysettingstext(int variation, int chordvariation, const std::string& text);
    // End of a variant file: every track of the variant gets the longest track's measure count and
    // each measure the meter code that metercodeof(measure) gives.
    void finishvariant(int variant, const std::function<int(uint32_t)>& metercodeof);

    // --- serialisation ---

    // Moves measures that recur into shared patterns (at most 100, runs of up to 8 measures).
    // Starts afresh each time, so calling it again gives the same result.
    void findpatterns();
    // Runs findpatterns and checks that the style fits the format (65535 bytes, 255 measures per
    // variant); false with a message for each limit passed.
    bool checklimits();
    // Size of the style writedata lays out, header included (valid after findpatterns).
    uint32_t stylesize() const;
    // Finds the patterns, fills the header (which holds the replaced style's header on entry;
    // bytes this system does not interpret stay), and writes the track and pattern data at the
    // stream's position. False when the style does not fit (with a message) or the write fails.
    bool writedata(std::FILE* stream, StyleHeader& header);
    int stylemeter() const;

    // Pattern search steps, exposed for tests of the search itself.
    void hashmeasures();
    uint32_t matchrun(const MeasureList& source, uint32_t start, MeasureList& target, uint32_t targetstart,
                      uint32_t count, int pattern);
    uint32_t countruns(int variant, int track, uint32_t start, uint32_t maxcount,
                       std::array<uint32_t, maxrun + 1>& counts);
    bool copypattern(int pattern, int variant, int track, uint32_t start, uint32_t count);
    uint32_t markruns(int variant, int track, uint32_t start, uint32_t count, int pattern);

    // --- what was built ---
    MessageList& messages() { return messages_; }
    // Changing a list through this makes the next checklimits or writedata search patterns anew.
    MeasureList& tracklist(int variant, int track) {
        patternsfresh_ = false;
        indexfresh_ = false;
        return tracks_[listindex(variant, track)];
    }
    const MeasureList& tracklist(int variant, int track) const { return tracks_[listindex(variant, track)]; }
    MeasureList& patternlist(int pattern) { return patterns_[static_cast<size_t>(pattern)]; }
    const MeasureList& patternlist(int pattern) const { return patterns_[static_cast<size_t>(pattern)]; }
    int patterncount() const { return patterncount_; }
    int tempo() const { return tempo_; }
    const std::string& stylename() const { return name_; }
    uint32_t variantmeasures(int variant) const { return measures_[static_cast<size_t>(variant)]; }
    int variantkey(int variant) const { return keys_[static_cast<size_t>(variant)]; }
    bool retrigger(int track) const { return retrigger_[static_cast<size_t>(track)]; }
    bool longnotes(int track) const { return longnotes_[static_cast<size_t>(track)]; }
    int wrap(int track) const { return wrap_[static_cast<size_t>(track)]; }  // wrap value minus 1
    bool tension(int track) const { return tension_[static_cast<size_t>(track)]; }
    int trackprogram(int track) const { return trackprogram_[static_cast<size_t>(track)]; }
    int trackbank(int track) const { return trackbank_[static_cast<size_t>(track)]; }
    int trackvolume(int track) const { return trackvolume_[static_cast<size_t>(track)]; }
    int trackpan(int track) const { return trackpan_[static_cast<size_t>(track)]; }
    int chordmap(int variation, int chordtype) const {
        return chordmap_[static_cast<size_t>(variation)][static_cast<size_t>(chordtype)];
    }
    const std::string& keyboard() const { return keyboard_; }
    void setkeyboard(const std::string& keyboard) { keyboard_ = keyboard; }

private:
    static size_t listindex(int variant, int track) {
        return static_cast<size_t>(variant) * styletracks + static_cast<size_t>(track);
    }
    static bool validtrack(int variant, int track) {
        return variant >= 0 && variant < stylevariants && track >= 0 && track < styletracks;
    }
    // Stores one channel event at (m, offset); offsets beyond 9 bits are reported, not stored.
    bool addevent(int variant, int track, uint32_t m, uint32_t offset, const StyleEvent& event, const char* what);
    // Bank and program in the style's numbering for a program change read on the given track.
    void translateprogram(int track, int msb, int lsb, int program, int& bank, int& styleprogram) const;
    void report(int variant, int track, uint32_t m, const std::string& text);
    // Grows a track list to n measures; false (and the variant marked too long) beyond the limit.
    bool reserve(int variant, int track, uint32_t n);

    // Where a measure with data stands, filed under its hash: the search tries only the places
    // whose first measure can match instead of every measure of every list.
    struct Place {
        uint32_t hash;
        uint32_t list;
        uint32_t measure;
        bool operator<(const Place& other) const {
            return std::tie(hash, list, measure) < std::tie(other.hash, other.list, other.measure);
        }
    };
    // The places of the measures with data as the lists and hashes stand now (rebuilt when stale).
    const std::vector<Place>& places();
    // The places of measures hashed as `hash` in lists first..last, in list and measure order.
    std::pair<std::vector<Place>::const_iterator, std::vector<Place>::const_iterator>
    placesof(uint32_t hash, uint32_t first, uint32_t last);

    MessageList messages_;
    std::string currentfile_;    // the variant file being loaded, for messages
    uint32_t storedevents_ = 0;  // events the file being loaded stored
    int reports_ = 0;            // reports the file being loaded gave
    bool refusedwithreason_ = false;
    // The first tempo each variant file gave, in load order.
    std::vector<std::pair<std::string, int>> filetempos_;
    int tempo_ = defaulttempo;
    std::string name_;
    std::vector<MeasureList> tracks_;
    std::vector<MeasureList> patterns_;
    int patterncount_ = 0;
    bool patternsfresh_ = false;  // the pattern search ran on the lists as they stand
    std::vector<Place> places_;
    bool indexfresh_ = false;  // places_ holds the lists and hashes as they stand
    std::array<uint32_t, stylevariants> measures_{};
    std::array<bool, stylevariants> overlong_{};
    // The file each variant was last loaded from, so that a refusal can name it.
    std::array<std::string, stylevariants> variantfile_{};
    std::array<int, stylevariants> keys_{};
    std::array<bool, styletracks> retrigger_{};
    std::array<bool, styletracks> longnotes_{};
    std::array<int, styletracks> wrap_{};
    std::array<bool, styletracks> tension_{};
    std::string keyboard_;
    // Program translations of this run: description file, drum track, MSB, LSB, program -> bank, program.
    using Translation = std::tuple<std::string, bool, int, int, int>;
    mutable DescriptionCache descriptions_;
    mutable std::map<Translation, std::pair<int, int>> translated_;
    // The description file of keyboard_ as the file being loaded found it, and the keyboard it is of
    // (none until looked up); looked up again for each file.
    mutable std::string inputpath_;
    mutable std::optional<std::string> inputpathof_;
    std::array<int, styletracks> trackbank_{};
    std::array<int, styletracks> trackprogram_{};
    std::array<int, styletracks> trackvolume_{};
    std::array<int, styletracks> trackpan_{};
    std::array<std::array<uint8_t, stylechordtypes>, stylevariations> chordmap_{};
    std::array<bool, styletracks> programpending_{};
    std::array<bool, styletracks> volumepending_{};
    std::array<bool, styletracks> panpending_{};
};
