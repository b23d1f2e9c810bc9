/*
 * Reads several tracks of a MIDI file as one stream in time order. read() runs prepare(), which
 * visits the chunks and takes the delta before each track's first event, then step() for one point
 * in time after another, and finish() if nothing failed. For an unfinished track, trackpos is the
 * first byte after its delta and tracktime is that event's absolute time; the queue is ordered by
 * these times. The base decodes through a single position and runningstatus, so both are loaded
 * from the track's entries before an event and stored back after it.
 */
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
    // Silences error() and warning() while the header is read just for its track count; prepare()
    // reads it again from position 0 with messages on.
    probing = true;
    readheader();
    probing = false;
    const size_t n = static_cast<size_t>(std::max<int32_t>(ntracks, 0));
    trackpos.assign(n, 0);
    trackends.assign(n, 0);
    tracktime.assign(n, 0);
    trackfinished.assign(n, false);
    trackstatus.assign(n, -1);
    longesttrack = 0;
    longestlength = 0;
    queuetracks();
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
    const size_t n = static_cast<size_t>(std::max<int32_t>(ntracks, 0));
    trackpos.assign(n, 0);
    trackends.assign(n, 0);
    tracktime.assign(n, 0);
    trackfinished.assign(n, false);
    trackstatus.assign(n, -1);
    queuetracks();

    const int32_t savedflags = flags;
    // Replaces the caller's flags during the scan, so both exits below must restore them.
    flags = headeronly;
    longestlength = 0;
    longesttrack = 0;
    for (size_t i = 0; i < n; ++i) {
        trackpos[i] = clampoffset(int64_t(position) + chunkheaderbytes);
        if (!readtrack(static_cast<int>(i) + 1)) {
            flags = savedflags;
            return false;
        }
        // The length field is unsigned; an end beyond the file makes the reads there fail.
        const int64_t length = uint32_t(chunklength);
        trackends[i] = clampoffset(int64_t(trackpos[i]) + length);
        if (length > longestlength) {
            longestlength = clampoffset(length);
            longesttrack = static_cast<int32_t>(i);
        }
        // An empty chunk has no delta to read, so its track starts out finished.
        if (length > 0) {
            const int32_t chunkend = position;
            position = trackpos[i];
            uint32_t delta = readvarlen();
            if (delta >= largepauseunits) {
                largepause(delta);
                trackdone = true;
            }
            tracktime[i] = delta;
            trackpos[i] = position;
            position = chunkend;
        } else {
            trackfinished[i] = true;
        }
    }
    percent = 0;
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
    // Called once per point in time, with 0 if the first events are at time 0; `time` still holds
    // the previous point during this call.
    deltatime(t - time);
    advancemstime(t - time);
    while (!pending.empty() && uint32_t(pending.topkey() >> 32) == t) {
        // The track stays on top while its events are read; its next time then replays its path once.
        const size_t i = pending.top();
        // Events joined by zero deltas are all read before another track at the same time gets its
        // turn.
        while (!trackfinished[i] && tracktime[i] == t) {
            if (static_cast<int32_t>(i) == longesttrack && longestlength > 0 && percent < 100) {
                // The end minus the length is where the data starts: with end 222, length 200 and
                // trackpos 122, 100 bytes are consumed, which is 50 percent.
                int64_t consumed = int64_t(trackpos[i]) - (int64_t(trackends[i]) - longestlength);
                // Dividing only once the next percent is reached.
                if (consumed * 100 >= int64_t(percent + 1) * longestlength) {
                    int32_t p = static_cast<int32_t>(std::clamp<int64_t>(consumed * 100 / longestlength, 0, 100));
                    if (p > percent) {
                        percent = p;
                        progress(p);
                    }
                }
            }
            track = static_cast<int32_t>(i) + 1;
            // Running status belongs to one track; without this, a data byte here would be decoded
            // with another track's status.
            runningstatus = trackstatus[i];
            position = trackpos[i];
            time = t;
            if ((direct ? decodeevent<true>(trackends[i]) : readevent(trackends[i])) <= 0) {
                failed = true;
                requeuetop(i);
                return false;
            }
            // No delta follows the last event; reading one would take bytes beyond the chunk.
            if (trackdone || position >= trackends[i]) {
                trackfinished[i] = true;
            } else {
                trackstatus[i] = runningstatus;
                uint32_t delta = takevarlen<direct>();
                if (delta >= largepauseunits) largepause(delta);
                tracktime[i] = saturatedtime(tracktime[i], delta);
                trackpos[i] = position;
            }
        }
        requeuetop(i);
    }
    return true;
}

uint64_t MidiMergedReader::queuekey(size_t i) const {
    return trackfinished[i] ? TrackQueue::none : TrackQueue::key(tracktime[i], i);
}

// Track i must still be on top, since the top entry is the one replaced.
void MidiMergedReader::requeuetop(size_t i) {
    pending.replacetop(queuekey(i));
}

void MidiMergedReader::queuetracks() {
    pending.reset(trackfinished.size());
    for (size_t i = 0; i < trackfinished.size(); ++i) pending.set(i, queuekey(i));
    pending.rebuild();
}

bool MidiMergedReader::finish() {
    percent = 100;
    progress(100);
    endoffile();
    return true;
}
