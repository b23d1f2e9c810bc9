// Reads arbitrary bytes as a MIDI file through the event collection and the tempo map, as the style
// encoder does, and checks what must hold for any input: events come out in time order, notes are
// complete with a stop not before their start, nothing stays queued after a successful read, and the
// measure queries agree with each other.
//
// The first input byte picks the kinds to build, the rest is the file.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "events/EventList.h"
#include "events/NoteEvent.h"
#include "midi/TempoMap.h"

namespace {

const char* const filters[] = {nullptr, "N", "HTBNPCtpaAk", "", "Tt", "CP"};

class QuietMap : public TempoMap {
public:
    using TempoMap::TempoMap;
    void error(const char*) override {}
    void warning(const char*) override {}
};

class Checker : public EventList {
public:
    Checker(const char* filter, const TempoMap* map) : EventList(nullptr, filter), map_(map) {}

    void output(MidiEvent* e) override {
        if (e->time_ < last_) __builtin_trap();
        last_ = e->time_;
        if (auto* n = dynamic_cast<NoteEvent*>(e)) {
            if (!n->iscomplete() || n->stoptime_ < n->time_) __builtin_trap();
        }
        if (map_ != nullptr) {
            int32_t measure = 0;
            uint32_t start = map_->measureat(e->time_, &measure, nullptr, nullptr);
            if (start > e->time_ || map_->measureof(e->time_) != measure) __builtin_trap();
            (void)map_->measurelength(measure);
            (void)map_->measurestart(measure + 1);
        }
    }
    void unmatchedstop(NoteEvent* n) override {
        if (n->hasstart() || !n->hasstop()) __builtin_trap();
    }
    void unstopped() override {}
    void error(const char*) override {}
    void warning(const char*) override {}

private:
    const TempoMap* map_;
    uint32_t last_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const char* filter = filters[data[0] % (sizeof filters / sizeof filters[0])];
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb");
    if (file == nullptr) return 0;
    {
        QuietMap map(nullptr, file);
        map.alltracks = (data[0] & 0x80) != 0;
        map.read();
        std::rewind(file);
        Checker list(filter, &map);
        list.open(nullptr, file, BufferedFile::readmode);
        bool ok = list.read();
        if (ok && list.queue_.count() != 0) __builtin_trap();
    }
    std::fclose(file);
    return 0;
}
