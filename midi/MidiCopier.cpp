/*
 * Repeats the events of a MIDI file being read on a MidiWriter, which gives a copy whose channels
 * can be renumbered or dropped. Channel events look up their new channel through target(); events
 * without a channel go straight to the writer. Without a writer the events are read and go
 * nowhere. Since open() clears the writer, it has to be set after opening and before reading. The
 * channel map outlives open(), so it also applies to the next file.
 */
#include "midi/MidiCopier.h"

#include <algorithm>

#include "midi/MidiWriter.h"

namespace {

// Bytes of the header chunk's tag, length and its three standard fields.
constexpr int32_t standardheaderend = 14;
// What the length field holds when the header has no extra bytes: three fields of two bytes each.
constexpr int32_t standardheaderlength = 6;
// File offset of the length field, right behind the four-byte tag.
constexpr int32_t headerlengthfield = 4;
// Extra header bytes move in pieces of this size.
constexpr int32_t copypiece = 256;

}  // namespace

MidiCopier::MidiCopier(const char* path, std::FILE* stream) {
    // Until mapchannel() is called, each channel maps to itself.
    for (int c = 0; c < midichannels; ++c) channelmap[static_cast<size_t>(c)] = c;
    // Inside a constructor this call runs MidiCopier's own open(), even for a subclass that
    // overrides it. The result is not kept; stream() tells whether a file is open.
    open(path, stream, readmode);
}

// The writer is not deleted here; it belongs to whoever set it.
MidiCopier::~MidiCopier() = default;

bool MidiCopier::open(const char* path, std::FILE* stream, int mode) {
    // Cleared even when the open then fails, so events of a new file can't end up in the writer of
    // the previous one.
    writer = nullptr;
    return MidiFile::open(path, stream, mode);
}

// A channel outside the map is ignored. Any negative newchannel means drop; other values are
// stored without an upper limit.
void MidiCopier::mapchannel(int channel, int newchannel) {
    if (channel >= 0 && channel < midichannels)
        channelmap[static_cast<size_t>(channel)] = newchannel < 0 ? dropchannel : newchannel;
}

// Returns the writer for a channel event, or null when the event is to be skipped: no writer, a
// channel outside the map, or a dropped one. The caller may use mapped only when the result is not
// null.
MidiWriter* MidiCopier::target(int channel, int& mapped) const {
    if (writer == nullptr || channel < 0 || channel >= midichannels) return nullptr;
    mapped = channelmap[static_cast<size_t>(channel)];
    return mapped < 0 ? nullptr : writer;
}

void MidiCopier::header(int fmt, int, int division) {
    if (writer == nullptr) return;
    // The source's track count is not passed on; zero goes in its place.
    writer->writeheader(fmt, 0, division);
    if (chunklength <= standardheaderlength) return;
    // The reader stands behind the standard fields; the extra bytes follow there.
    const int64_t extra = int64_t(chunklength) - standardheaderlength;
    int64_t copied = 0;
    while (copied < extra) {
        int32_t piece = static_cast<int32_t>(std::min<int64_t>(extra - copied, copypiece));
        // At the end of the file available() gives 0, so piece becomes 0 and the loop ends instead
        // of spinning. 600 extra bytes move as 256, 256 and 88.
        piece = std::min(piece, available(position + copied));
        const uint8_t* bytes = piece > 0 ? window(position + copied, piece) : nullptr;
        if (bytes == nullptr) break;  // a header running past the end of the file; the read fails at the first track
        writer->putbytes(piece, bytes);
        copied += piece;
    }
    // The length is patched from the bytes really copied, not from the source's claim. With a
    // chunk length of 10 and all 4 extra bytes present, the field gets 10 and writing resumes at
    // offset 18; if the file ends after 2 of them, it gets 8 and writing resumes at 16.
    writer->setposition(headerlengthfield);
    writer->putlong(static_cast<uint32_t>(standardheaderlength + copied));
    writer->setposition(static_cast<int32_t>(standardheaderend + copied));
}

void MidiCopier::starttrack(int, int32_t, int) {
    if (writer != nullptr) writer->newtrack();
}

void MidiCopier::endtrack(int) {
    if (writer != nullptr) writer->endtrack();
}

// Time is passed on even if the event it belongs to is dropped, so later events keep their place.
// With deltas 10 and 20 and the first event dropped, the writer still receives 30 units in all.
void MidiCopier::deltatime(uint32_t units) {
    if (writer != nullptr) writer->addtime(units);
}

// The data is named as a range of the source stream instead of being held in memory, so that
// stream must still be open. The parameter length hides the reader's member of that name, the file
// size.
void MidiCopier::rawlargeevent(int status, std::FILE* source, int32_t offset, int32_t length) {
    if (writer != nullptr) writer->rawfileevent(status, source, offset, length);
}

void MidiCopier::rawevent(int status, int32_t length, const uint8_t* data) {
    if (writer != nullptr) writer->rawevent(status, length, data);
}

void MidiCopier::largemeta(int type, std::FILE* source, int32_t offset, int32_t length) {
    if (writer != nullptr) writer->filemeta(type, source, offset, length);
}

void MidiCopier::meta(int type, int32_t length, const uint8_t* data) {
    if (writer != nullptr) writer->meta(type, length, data);
}

// Only the raw bytes are forwarded; the character form of the text is not needed for a copy.
void MidiCopier::text(int type, int32_t length, const char*, const uint8_t* data) {
    if (writer != nullptr) writer->text(type, length, data);
}

void MidiCopier::channelprefix(int channel) {
    if (writer == nullptr) return;
    // A prefix can name a channel beyond the map. It has no entry to look up, so it is kept as it
    // is; a mapped one follows its channel and vanishes when that is dropped.
    if (channel >= midichannels) {
        writer->channelprefix(channel);
        return;
    }
    int mapped = 0;
    if (MidiWriter* w = target(channel, mapped)) w->channelprefix(mapped);
}

void MidiCopier::port(int value) {
    if (writer != nullptr) writer->port(value);
}

void MidiCopier::sequencenumber(int number) {
    if (writer != nullptr) writer->sequencenumber(number);
}

void MidiCopier::smpteoffset(int rate, int hours, int minutes, int seconds, int frames, int subframes) {
    if (writer != nullptr) writer->smpteoffset(rate, hours, minutes, seconds, frames, subframes);
}

// The values go over unconverted, so reader and writer must agree on their form, here as for tempo
// and key signature.
void MidiCopier::timesignature(int numerator, int denominator, int clocks, int notated32nds) {
    if (writer != nullptr) writer->timesignature(numerator, denominator, clocks, notated32nds);
}

void MidiCopier::tempo(uint32_t value) {
    if (writer != nullptr) writer->tempo(value);
}

void MidiCopier::keysignature(int sharpsflats, int minor) {
    if (writer != nullptr) writer->keysignature(sharpsflats, minor);
}

void MidiCopier::program(int channel, int value) {
    int mapped = 0;
    if (MidiWriter* w = target(channel, mapped)) w->program(mapped, value);
}

void MidiCopier::control(int channel, int controller, int value) {
    int mapped = 0;
    if (MidiWriter* w = target(channel, mapped)) w->control(mapped, controller, value);
}

void MidiCopier::bankselect(int channel, int value) {
    int mapped = 0;
    if (MidiWriter* w = target(channel, mapped)) w->bankselect(mapped, value);
}

void MidiCopier::modulation(int channel, int value) {
    int mapped = 0;
    if (MidiWriter* w = target(channel, mapped)) w->modulation(mapped, value);
}

void MidiCopier::breath(int channel, int value) {
    int mapped = 0;
    if (MidiWriter* w = target(channel, mapped)) w->breath(mapped, value);
}

void MidiCopier::foot(int channel, int value) {
    int mapped = 0;
    if (MidiWriter* w = target(channel, mapped)) w->foot(mapped, value);
}

void MidiCopier::portamentotime(int channel, int value) {
    int mapped = 0;
    if (MidiWriter* w = target(channel, mapped)) w->portamentotime(mapped, value);
}

// Uses the same map entry as control(), so a parameter number selected through controllers 101 and
// 100 stays on one channel with its data entry.
void MidiCopier::dataentry(int channel, int value) {
    int mapped = 0;
    if (MidiWriter* w = target(channel, mapped)) w->dataentry(mapped, value);
}

void MidiCopier::volume(int channel, int value) {
    int mapped = 0;
    if (MidiWriter* w = target(channel, mapped)) w->volume(mapped, value);
}

void MidiCopier::pan(int channel, int value) {
    int mapped = 0;
    if (MidiWriter* w = target(channel, mapped)) w->pan(mapped, value);
}

void MidiCopier::expression(int channel, int value) {
    int mapped = 0;
    if (MidiWriter* w = target(channel, mapped)) w->expression(mapped, value);
}

void MidiCopier::bankselectlsb(int channel, int value) {
    int mapped = 0;
    if (MidiWriter* w = target(channel, mapped)) w->bankselectlsb(mapped, value);
}

void MidiCopier::sustain(int channel, int value) {
    int mapped = 0;
    if (MidiWriter* w = target(channel, mapped)) w->sustain(mapped, value);
}

void MidiCopier::reverb(int channel, int value) {
    int mapped = 0;
    if (MidiWriter* w = target(channel, mapped)) w->reverb(mapped, value);
}

void MidiCopier::chorus(int channel, int value) {
    int mapped = 0;
    if (MidiWriter* w = target(channel, mapped)) w->chorus(mapped, value);
}

void MidiCopier::dataincrement(int channel, int value) {
    int mapped = 0;
    if (MidiWriter* w = target(channel, mapped)) w->dataincrement(mapped, value);
}

void MidiCopier::datadecrement(int channel, int value) {
    int mapped = 0;
    if (MidiWriter* w = target(channel, mapped)) w->datadecrement(mapped, value);
}

void MidiCopier::noteon(int channel, int note, int velocity) {
    int mapped = 0;
    if (MidiWriter* w = target(channel, mapped)) w->noteon(mapped, note, velocity);
}

// Note on and note off share one map entry. Changing the map between them would send the note off
// to another channel and leave the note sounding.
void MidiCopier::noteoff(int channel, int note, int velocity) {
    int mapped = 0;
    if (MidiWriter* w = target(channel, mapped)) w->noteoff(mapped, note, velocity);
}

void MidiCopier::pitchbend(int channel, int value) {
    int mapped = 0;
    if (MidiWriter* w = target(channel, mapped)) w->pitchbend(mapped, value);
}

void MidiCopier::polyaftertouch(int channel, int note, int value) {
    int mapped = 0;
    if (MidiWriter* w = target(channel, mapped)) w->polyaftertouch(mapped, note, value);
}

void MidiCopier::channelpressure(int channel, int value) {
    int mapped = 0;
    if (MidiWriter* w = target(channel, mapped)) w->channelpressure(mapped, value);
}

// System messages carry no channel, so this and the following ones are copied even when all
// channels are dropped.
void MidiCopier::songposition(int value) {
    if (writer != nullptr) writer->songposition(value);
}

void MidiCopier::songselect(int value) {
    if (writer != nullptr) writer->songselect(value);
}

void MidiCopier::tunerequest() {
    if (writer != nullptr) writer->tunerequest();
}

void MidiCopier::timingclock() {
    if (writer != nullptr) writer->timingclock();
}

void MidiCopier::start() {
    if (writer != nullptr) writer->start();
}

void MidiCopier::continueplay() {
    if (writer != nullptr) writer->continueplay();
}

void MidiCopier::stop() {
    if (writer != nullptr) writer->stop();
}

void MidiCopier::activesensing() {
    if (writer != nullptr) writer->activesensing();
}

void MidiCopier::largesysex(std::FILE* source, int32_t offset, int32_t length) {
    if (writer != nullptr) writer->largesysex(source, offset, length);
}

// The bytes are not examined, so a channel number coded inside the message is not remapped.
void MidiCopier::sysex(int32_t length, const uint8_t* data) {
    if (writer != nullptr) writer->sysex(length, data);
}

// This and the resets below arrive without data; the bytes of the message come from the writer,
// not from the source file.
void MidiCopier::xgon() {
    if (writer != nullptr) writer->xgon();
}

void MidiCopier::gmon() {
    if (writer != nullptr) writer->gmon();
}

void MidiCopier::gsreset() {
    if (writer != nullptr) writer->gsreset();
}

void MidiCopier::gsoff() {
    if (writer != nullptr) writer->gsoff();
}
