#include "midi/MidiMergedReader.h"

#include "midi/MidiFileDecoding.h"

#include <algorithm>
#include <limits>

namespace {

// Bytes of a chunk's tag and length field before its data.
constexpr int32_t chunkheaderbytes = 8;

// Callers add in 64 bits first: data at 22 with length 0xFFFFFFFF gives 4294967317, cut here to
// 2147483647 instead of wrapping negative.
int32_t clampoffset(int64_t offset) {
    return static_cast<int32_t>(std::clamp<int64_t>(offset, 0, std::numeric_limits<int32_t>::max()));
}

// Absolute times stop at the largest unit instead of wrapping, so events never go back in time.
uint32_t saturatedtime(uint32_t time, uint32_t delta) {
    const uint32_t sum = time + delta;
    // A wrapped sum is smaller than either operand: 0xFFFFFFF0 + 0x20 gives 0x10, so the maximum
    // is returned.
    return sum < delta ? std::numeric_limits<uint32_t>::max() : sum;
}

}  // namespace

MidiMergedReader::MidiMergedReader(const char* path, std::FILE* stream, int mode) : MidiFile(path, stream, mode) {
    // The base constructor opened the file with the base's open; the track state is ours to set up.
    sizetracks();
}

MidiMergedReader::~MidiMergedReader() = default;

bool MidiMergedReader::open(const char* path, std::FILE* stream, int mode) {
    bool opened = MidiFile::open(path, stream, mode);
    sizetracks();
    return opened;
}

void MidiMergedReader::sizetracks() {
    probing = true;
    readheader();
    probing = false;
    resettracks();
    longesttrack = 0;
    longestlength = 0;
    queuetracks();
}

void MidiMergedReader::resettracks() {
    tracks_.assign(static_cast<size_t>(std::max<int32_t>(ntracks, 0)), TrackState{0, 0, 0, -1, false});
}

void MidiMergedReader::error(const char* message) {
    if (!probing) MidiFile::error(message);
}

void MidiMergedReader::warning(const char* message) {
    if (!probing) MidiFile::warning(message);
}

bool MidiMergedReader::read() {
    if (!prepare()) return false;
    while (!trackdone) {
        if (failed) return false;
        if (!step()) break;
    }
    // Needed after the loop too: a first delta cut off by the end of the file sets trackdone, so
    // the loop never runs.
    if (failed) return false;
    return finish();
}

bool MidiMergedReader::prepare() {
    direct = decodesfromwindow();
    trackdone = false;
    position = 0;
    eventstart = 0;
    if (!readheader()) return false;
    resettracks();
    queuetracks();
    const size_t n = tracks_.size();

    const int32_t savedflags = flags;
    flags = headeronly;
    longestlength = 0;
    longesttrack = 0;
    for (size_t i = 0; i < n; ++i) {
        tracks_[i].pos = clampoffset(int64_t(position) + chunkheaderbytes);
        if (!readtrack(static_cast<int>(i) + 1)) {
            flags = savedflags;
            return false;
        }
        TrackState& s = tracks_[i];
        // The length field is unsigned; an end beyond the file makes the reads there fail.
        const int64_t length = uint32_t(chunklength);
        s.end = clampoffset(int64_t(s.pos) + length);
        if (length > longestlength) {
            longestlength = clampoffset(length);
            longesttrack = static_cast<int32_t>(i);
        }
        if (length > 0) {
            const int32_t chunkend = position;
            position = s.pos;
            uint32_t delta = readvarlen();
            if (delta >= largepauseunits) {
                largepause(delta);
                trackdone = true;
            }
            tracks_[i].time = delta;
            tracks_[i].pos = position;
            position = chunkend;
        } else {
            s.finished = true;
        }
    }
    percent = 0;
    longestspan_ = ProgressSpan();
    flags = savedflags;
    time = 0;
    queuetracks();
    return true;
}

bool MidiMergedReader::step() {
    return direct ? steptracks<true>() : steptracks<false>();
}

template <bool direct>
bool MidiMergedReader::steptracks() {
    // The earliest pending track gives the time; ties come out in track order.
    if (pending.empty()) return false;
    const uint32_t t = uint32_t(pending.topkey() >> 32);
    deltatime(t - time);
    advancemstime(t - time);
    do {
        // The track stays on top while its events are read; its next time then replays its path once.
        const size_t i = pending.top();
        // A track on top is unfinished and due at t, so its first event needs no test.
        do {
            if (static_cast<int32_t>(i) == longesttrack && !longestspan_.holds(tracks_[i].pos, percent)) [[unlikely]]
                trackprogress(i);
            TrackState& before = tracks_[i];
            const int32_t end = before.end;
            track = static_cast<int32_t>(i) + 1;
            runningstatus = before.status;
            position = before.pos;
            time = t;
            if ((direct ? decodeevent<true>(end) : readevent(end)) <= 0) {
                failed = true;
                requeuetop(i);
                return false;
            }
            // Looked up again: nothing a callback does may be assumed about the reader's memory.
            TrackState& s = tracks_[i];
            if (trackdone || position >= s.end) {
                s.finished = true;
                break;
            }
            s.status = runningstatus;
            const uint32_t delta = takevarlen<direct>();
            if (delta >= largepauseunits) [[unlikely]]
                largepause(delta);
            TrackState& after = tracks_[i];
            after.time = saturatedtime(after.time, delta);
            after.pos = position;
            if (after.time != t) break;
        } while (!tracks_[i].finished);
        requeuetop(i);
    } while (!pending.empty() && uint32_t(pending.topkey() >> 32) == t);
    return true;
}

void MidiMergedReader::trackprogress(size_t i) {
    const TrackState& s = tracks_[i];
    if (longestlength <= 0 || percent >= 100) {
        longestspan_.setall(percent);
        return;
    }
    const int64_t base = int64_t(s.end) - longestlength;
    const int64_t consumed = int64_t(s.pos) - base;
    // Dividing only once the next percent is reached.
    if (consumed * 100 >= int64_t(percent + 1) * longestlength) {
        const int32_t p = static_cast<int32_t>(std::clamp<int64_t>(consumed * 100 / longestlength, 0, 100));
        if (p > percent) {
            percent = p;
            progress(p);
        }
    }
    if (percent >= 100)
        longestspan_.setall(percent);
    else
        longestspan_.set(percent, base, longestlength);
}

void MidiMergedReader::queuetracks() {
    pending.reset(tracks_.size());
    for (size_t i = 0; i < tracks_.size(); ++i) pending.set(i, queuekey(i));
    pending.rebuild();
}

bool MidiMergedReader::finish() {
    percent = 100;
    progress(100);
    endoffile();
    return true;
}
