/*
 * Builds the report by running the style reader over each requested slot. The public reads narrow
 * down to one private read, which vets the file, lets readslot fill one SlotReport per slot and
 * measures the file last. Within a slot, the borrowed bytes gathered track by track over all
 * variants are set against the stored pattern bytes to give what sharing saves. The first failure
 * ends the read, and slots finished before it stay in the report.
 */
#include "report/StyleReport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "base/FileKind.h"
#include "base/FileOps.h"
#include "report/StyleFileLimit.h"
#include "style/StyleReader.h"
#include "text/Texts.h"

namespace {

// The file's length, or -1.
int64_t filelength(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(FileOps::open(path.c_str(), "rb"), &FileOps::close);
    if (!file || FileOps::seek(file.get(), 0, SEEK_END) != 0) return -1;
    return FileOps::tell(file.get());
}

// The events the conversion plays of the loaded variant's track, the bytes the track stores, and what
// its stored measures borrowed from patterns would take inline.
void counttrack(const StyleReader& reader, int track, VariantReport& variant, int& borrowedbytes) {
    const EventBlock& block = reader.track(track);
    variant.bytes[static_cast<size_t>(track)] = static_cast<int>(block.length());
    int events = 0;
    StyleReader::TrackPlay play(reader, track);
    StyleReader::PlayedMeasure measure;
    while (play.next(measure)) events += static_cast<int>(measure.playedevents());
    variant.events[static_cast<size_t>(track)] = events;
    // Stored measures are walked here, not played ones. The opening measure event is left out of
    // the cost because an inline measure needs one too: with it at index 10 and the end at 15,
    // four events or 16 bytes are borrowed.
    for (int m = 0; m < block.measures(); ++m) {
        const MeasureLocation location = reader.findmeasure(track, m);
        if (location.found() && location.block != &block)
            borrowedbytes += 4 * static_cast<int>(location.end() - location.event - 1);
    }
}

// Walks the offset table as the reader does: the bytes and count of the patterns stored behind the tracks.
void countpatterns(const StyleHeader& header, SlotReport& slot) {
    // Pattern entries are end offsets, so the first pattern starts at the highest track offset. An
    // entry not beyond d adds nothing and leaves d alone: from d = 1000, entries 1040, 1040 and
    // 1100 give two patterns and 100 bytes.
    uint32_t d = header.offsettable[0];
    for (int entry = 1; entry <= styletracklists; ++entry) d = std::max<uint32_t>(d, header.offsettable[entry]);
    for (int p = 0; p < stylepatterns; ++p) {
        const uint32_t e = header.offsettable[1 + styletracklists + p];
        if (e > d) {
            ++slot.patterns;
            slot.patternbytes += static_cast<int>(e - d);
            d = e;
        }
    }
}

// Uses a reader of its own for each slot. On false the slot may be half filled, and the caller
// drops it.
bool readslot(const std::string& path, int number, SlotReport& slot, MessageList& messages) {
    StyleReader reader;
    if (!reader.open(path, number, 0, 0)) {
        messages.append(reader.messages());
        return false;
    }
    slot.slot = number;
    slot.bytes = reader.slotsize(number);
    int borrowedbytes = 0;
    for (int index = 0; index < stylevariants; ++index) {
        const int variation = indexvariation(index);
        const int chordvariation = indexchordvariation(index);
        // A read that fails on an empty style is accepted, so an empty slot still gets its
        // variants listed.
        if (!reader.choosevariant(variation, chordvariation) || (!reader.read() && !reader.isempty())) {
            messages.append(reader.messages());
            return false;
        }
        slot.empty = reader.isempty();
        VariantReport variant;
        variant.variation = variation;
        variant.chordvariation = chordvariation;
        variant.key = reader.variantkey();
        variant.measures = reader.variantmeasures();
        for (int t = 0; t < styletracks; ++t) counttrack(reader, t, variant, borrowedbytes);
        // Inverts the chord map: each chord type is listed under the chord variation it selects,
        // so a variation that no chord type selects keeps an empty list.
        for (int c = 0; c < stylechordtypes; ++c)
            if (reader.chordmap(c) == chordvariation) variant.chords.push_back(c);
        slot.variants.push_back(std::move(variant));
    }
    slot.name = reader.stylename();
    slot.tempo = reader.tempo();
    slot.meter = reader.meter();
    for (int t = 0; t < styletracks; ++t) {
        const auto i = static_cast<size_t>(t);
        // The trackhas checks come first, so the reader is asked only about tracks that have the
        // setting; the others report false or 0.
        slot.retrigger[i] = trackhasretrigger(t) && reader.retrigger(t);
        slot.wrap[i] = trackhaswrap(t) ? reader.wrap(t) : 0;
        slot.tension[i] = trackhastension(t) && reader.tension(t);
        slot.tracks[i] =
            TrackReport{reader.trackprogram(t), reader.trackbank(t), reader.trackvolume(t), reader.trackpan(t)};
    }
    countpatterns(reader.header(), slot);
    // With 480 bytes borrowed and 100 stored, sharing saves 380; with nothing borrowed it is -100.
    slot.sharingsaves = borrowedbytes - slot.patternbytes;
    return true;
}

}  // namespace

bool StyleReport::read(const std::string& stylefile, MessageList& messages) {
    return read(stylefile, 0, styleslots - 1, messages);
}

bool StyleReport::read(const std::string& stylefile, int slot, MessageList& messages) {
    return read(stylefile, slot, slot, messages);
}

bool StyleReport::read(const std::string& stylefile, int first, int last, MessageList& messages) {
    *this = StyleReport();
    path = stylefile;
    // Only a regular file is read (a FIFO would block for good), and only one of a style file's size; a
    // missing one is reported as the reader reports it.
    const FileKind kind = filekind(stylefile);
    int64_t bytes = 0;
    std::string why;
    // A missing file skips this check and fails in readslot instead, which passes on the reader's
    // own message.
    if (kind != FileKind::missing && !acceptablestylefile(stylefile, bytes, why)) {
        messages.add(kind == FileKind::regular ? why : leftalone(why));
        return false;
    }
    for (int number = first; number <= last; ++number) {
        SlotReport report;
        if (!readslot(stylefile, number, report, messages)) return false;
        slots.push_back(std::move(report));
    }
    filebytes = filelength(stylefile);
    if (filebytes < 0) {
        messages.add(Texts::text("report.unreadable"));
        return false;
    }
    return true;
}
