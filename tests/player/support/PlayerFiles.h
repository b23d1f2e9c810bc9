#pragma once
// Files the player tests play: small MIDI files laid out event by event, the demo style's variant
// files as outwove writes them for a General MIDI synthesizer, and rendered WAV files read back.
#include <cstdint>
#include <string>
#include <vector>

// A format 1 MIDI file: chunk 0 is the conductor, events are placed by unit and keep their order
// among equal units.
class SmallMidi {
public:
    explicit SmallMidi(int division = 192) : division_(division) {}

    SmallMidi& tempo(uint32_t unit, uint32_t microsecondsperbeat);
    SmallMidi& meter(uint32_t unit, int numerator, int denominator);
    SmallMidi& key(uint32_t unit, int sharpsflats, bool minor);
    SmallMidi& text(int chunk, uint32_t unit, int type, const std::string& text);
    // A channel message, status byte first.
    SmallMidi& event(int chunk, uint32_t unit, std::vector<uint8_t> bytes);
    // Note-on and note-off (velocity 0 off) of a note on a channel from 0.
    SmallMidi& note(int chunk, int channel, uint32_t unit, uint32_t length, int key, int velocity);

    bool write(const std::string& path) const;

private:
    struct Placed {
        int chunk;
        uint32_t unit;
        int kind;  // 0 channel message, 1 tempo, 2 meter, 3 key, 4 text
        std::vector<uint8_t> bytes;
        int a = 0;
        int b = 0;
    };
    int division_;
    std::vector<Placed> events_;
};

// Extracts the demo style into dir with outwove for General MIDI ("-midi gm") and returns the prefix of
// the 36 files (prefix + variant code + ".mid").
std::string demovariants(const std::string& dir);

struct Wav {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<int16_t> samples;  // interleaved
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    // Root mean square of the samples of frames [from, to), all channels.
    double level(size_t from, size_t to) const;
};

// False when the file is no 16-bit PCM WAV file this way laid out.
bool readwav(const std::string& path, Wav& out);
