/*
 * Renders a sequence's loops or a list of timed messages through a synthesizer into a 16-bit
 * stereo WAV file. Both renderwav overloads check their arguments, settle the length in frames and
 * wrap their messages in a PassSource, from which renderfile makes the file. A pass alternates
 * between rendering up to a message's frame and sending that message, while the frames go to a
 * sink: a PeakMeter if the level must be measured, then a WavWriter. The source starts anew and
 * the synthesizer is reset for each pass, so the measured peak belongs to the sound that is
 * written.
 */
#include "player/WavRender.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "base/ByteOrder.h"
#include "base/FileOps.h"
#include "base/ReplacementFile.h"
#include "player/LoopSchedule.h"
#include "player/SoundingNotes.h"
#include "text/Texts.h"

namespace {

constexpr int channels = 2;
constexpr int bytespersample = 2;
constexpr int framebytes = channels * bytespersample;
// 12 bytes of RIFF form, 24 of the fmt chunk and 8 that open the data chunk.
constexpr uint32_t headerbytes = 44;
// The RIFF sizes are 32-bit: the data may take what is left of 4 GB beside the header.
constexpr uint64_t maxdatabytes = 0xFFFFFFFFull - (headerbytes - 8);
// Also the capacity of the buffers in WavWriter and PassRenderer: no sink may be given more frames
// than this in one take().
constexpr size_t blockframes = 4096;
constexpr uint64_t microsecondspersecond = 1000000;

// The sizes are known before rendering, so the header is written once, ahead of the frames.
// `databytes` must not exceed maxdatabytes, or the sum at offset 4 would wrap.
std::array<uint8_t, headerbytes> wavheader(uint32_t databytes, int samplerate) {
    std::array<uint8_t, headerbytes> h{};
    auto tag = [&h](size_t at, const char* four) { std::copy(four, four + 4, h.begin() + static_cast<long>(at)); };
    tag(0, "RIFF");
    // This size leaves out the 8 bytes up to and including itself: 400 bytes of data give 436 in a
    // file of 444.
    putle32(&h[4], databytes + headerbytes - 8);
    tag(8, "WAVE");
    tag(12, "fmt ");
    putle32(&h[16], 16);
    putle16(&h[20], 1);  // PCM
    putle16(&h[22], channels);
    putle32(&h[24], static_cast<uint32_t>(samplerate));
    // Bytes per second: 44100 frames of 4 bytes are 176400.
    putle32(&h[28], static_cast<uint32_t>(samplerate) * framebytes);
    putle16(&h[32], framebytes);
    putle16(&h[34], 8 * bytespersample);
    tag(36, "data");
    putle32(&h[40], databytes);
    return h;
}

// Takes the rendered frames of one pass, block by block.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    // False when the frames could not be kept (a write failed).
    virtual bool take(const float* interleaved, size_t frames) = 0;
};

// The loudest sample of a pass.
class PeakMeter : public FrameSink {
public:
    bool take(const float* interleaved, size_t frames) override {
        for (size_t i = 0; i < channels * frames; ++i) peak_ = std::max(peak_, std::fabs(interleaved[i]));
        return true;
    }
    float peak() const { return peak_; }

private:
    float peak_ = 0.0f;
};

// Writes frames as 16-bit samples, scaled by a gain.
class WavWriter : public FrameSink {
public:
    WavWriter(std::FILE* file, float gain) : file_(file), gain_(gain) {}

    bool take(const float* interleaved, size_t frames) override {
        for (size_t i = 0; i < channels * frames; ++i) {
            // Clamped before the cast, because converting a float beyond the int16_t range is
            // undefined. Full scale is 32767 on both sides, so -1.0 becomes -32767; 0.5 at gain 1
            // is 16383.5 and rounds to 16384.
            const float scaled = std::round(std::clamp(interleaved[i] * gain_, -1.0f, 1.0f) * 32767.0f);
            putle16(&bytes_[bytespersample * i], static_cast<uint16_t>(static_cast<int16_t>(scaled)));
        }
        return FileOps::write(bytes_.data(), framebytes * frames, file_) == framebytes * frames;
    }

private:
    // Not owned: renderfile's ReplacementFile keeps and closes it.
    std::FILE* file_;
    float gain_;
    std::vector<uint8_t> bytes_ = std::vector<uint8_t>(framebytes * blockframes);
};

// Renders frames up to a frame into a sink, block by block.
class PassRenderer {
public:
    PassRenderer(Synthesizer& synthesizer, FrameSink& sink) : synthesizer_(synthesizer), sink_(sink) {}

    // False when rendering or the sink failed.
    bool renderto(uint64_t frame) {
        // A frame already reached renders nothing, so messages that fall on the same frame are
        // sent back to back.
        while (written_ < frame) {
            // From 0 to frame 10000 the blocks are 4096, 4096 and 1808 frames.
            const size_t now = static_cast<size_t>(std::min<uint64_t>(frame - written_, blockframes));
            if (!synthesizer_.render(samples_.data(), now) || !sink_.take(samples_.data(), now)) return false;
            written_ += now;
        }
        return true;
    }

private:
    Synthesizer& synthesizer_;
    FrameSink& sink_;
    uint64_t written_ = 0;
    std::vector<float> samples_ = std::vector<float>(channels * blockframes);
};

// Hands out the messages of one pass in time order, each with its microsecond; null after the last.
using NextMessage = std::function<const TimedMessage*(uint64_t&)>;
// Makes the messages of a pass from their start, once for every pass.
using PassSource = std::function<NextMessage()>;

// One rendering from a reset synthesizer, `frames` long, into `sink`; every pass of the same source gives
// the same frames.
bool renderpass(const PassSource& source, Synthesizer& synthesizer, uint64_t frames, FrameSink& sink) {
    const NextMessage next = source();
    synthesizer.reset();
    PassRenderer renderer(synthesizer, sink);
    SoundingNotes sounding;
    uint64_t microsecond = 0;
    bool ok = true;
    while (ok) {
        const TimedMessage* message = next(microsecond);
        if (message == nullptr) break;
        // The sound before the message is rendered first, so the message takes effect at its own
        // frame. Capped at `frames`: a message beyond the end must not lengthen the file past the
        // size in its header.
        ok = renderer.renderto(std::min(framesof(microsecond, synthesizer.samplerate()), frames));
        synthesizer.send(message->bytes.data(), message->bytes.size());
        sounding.sent(message->bytes.data(), message->bytes.size());
    }
    // The stretch after the last message; without messages, the whole length.
    ok = ok && renderer.renderto(frames);
    // Done after a failure too, since the synthesizer outlives the pass.
    sounding.release(synthesizer);
    return ok;
}

// An amplitude factor, hence the 20: 0 dB gives 1, 20 dB gives 10 and -6 dB about 0.5.
float decibels(double db) {
    return static_cast<float>(std::pow(10.0, db / 20.0));
}

}  // namespace

uint64_t framesof(uint64_t microseconds, int samplerate) {
    // A negative rate counts as 0; cast directly, it would become a huge one.
    const uint64_t rate = static_cast<uint64_t>(std::max(samplerate, 0));
    // Whole seconds and the rest are multiplied separately, which keeps the products far smaller
    // than microseconds times rate. 1500010 microseconds at 44100 are 44100 frames for the second
    // and 22050 for the rest, 66150 together.
    return (microseconds / microsecondspersecond) * rate +
           ((microseconds % microsecondspersecond) * rate + microsecondspersecond / 2) / microsecondspersecond;
}

namespace {

// When normalising, `gaindb` is not used, so its value does not matter. A NaN fails both
// comparisons and is refused.
bool gainallowed(const WavLevel& level, MessageList& messages) {
    if (level.normalise || (level.gaindb >= mingaindb && level.gaindb <= maxgaindb)) return true;
    messages.add(Texts::format("player.msg.gain",
                               {std::to_string(level.gaindb), std::to_string(mingaindb), std::to_string(maxgaindb)}));
    return false;
}

// Writes the frames of `source` at `level` into the WAV file: measured by a first pass when normalised.
bool renderfile(const PassSource& source, uint64_t frames, Synthesizer& synthesizer, const std::string& path,
                MessageList& messages, const WavLevel& level) {
    float gain = decibels(level.gaindb);
    if (level.normalise) {
        PeakMeter meter;
        renderpass(source, synthesizer, frames, meter);
        // A peak of 0.5 gives 0.891 / 0.5, a gain of about 1.78. A silent pass has no peak to
        // divide by and keeps gain 1.
        gain = meter.peak() > 0.0f ? decibels(normalisedpeakdb) / meter.peak() : 1.0f;
    }
    ReplacementFile file(path);
    if (file.file() == nullptr) {
        messages.add(Texts::text("player.msg.wavcreate"));
        return false;
    }
    // Fits 32 bits because both callers have refused anything above maxdatabytes.
    const uint32_t databytes = static_cast<uint32_t>(frames * framebytes);
    const auto header = wavheader(databytes, synthesizer.samplerate());
    bool ok = FileOps::write(header.data(), header.size(), file.file()) == header.size();
    WavWriter writer(file.file(), gain);
    ok = ok && renderpass(source, synthesizer, frames, writer);
    bool closeerror = false;
    // Committed only once the header and all frames are written; a failure at any step abandons
    // the file.
    if (!ok || !file.commit(closeerror)) {
        file.abandon();
        messages.add(Texts::text("player.msg.wavwrite"));
        return false;
    }
    return true;
}

}  // namespace

bool renderwav(const VariantSequence& sequence, Synthesizer& synthesizer, int loops, const std::string& path,
               MessageList& messages, const WavLevel& level) {
    if (loops < 1) {
        messages.add(Texts::text("player.msg.wavnoloop"));
        return false;
    }
    if (synthesizer.audioplaying()) {
        messages.add(Texts::text("player.msg.synthbusy"));
        return false;
    }
    if (!gainallowed(level, messages)) return false;
    // Measured by one loop first, so that the loops' length cannot overflow.
    const uint64_t loopframes = framesof(sequence.loopmicroseconds(), synthesizer.samplerate());
    // Also guards the division by `loopframes` below.
    if (loopframes == 0) {
        messages.add(Texts::text("player.msg.nomeasure"));
        return false;
    }
    const uint64_t maxframes = maxdatabytes / framebytes;
    // One above the limit, so a loop count that fails the division test ends in the same refusal
    // as a measured length that is too long.
    uint64_t frames = maxframes + 1;
    // With loops of 88200 frames, 12173 still fit into the 1073741814 frames allowed.
    if (static_cast<uint64_t>(loops) <= maxframes / loopframes) {
        const LoopSchedule schedule(sequence, loops);
        // Converted from the end of the last loop, so rounding happens once and does not add up
        // over the loops.
        frames = framesof(schedule.endof(static_cast<uint64_t>(loops)), synthesizer.samplerate());
    }
    if (frames > maxframes) {
        messages.add(Texts::format("player.msg.wavloops", {loops}));
        return false;
    }
    const PassSource source = [&sequence, loops]() -> NextMessage {
        // Copies of the returned function share this one schedule, and so its position.
        auto schedule = std::make_shared<LoopSchedule>(sequence, loops);
        return [schedule](uint64_t& microsecond) { return schedule->next(microsecond); };
    };
    return renderfile(source, frames, synthesizer, path, messages, level);
}

// `timed` must be in time order: rendering cannot go back, so a message that comes too late in the
// list takes effect at the frame already reached. Zero microseconds give a file with only its
// header.
bool renderwav(const std::vector<TimedMessage>& timed, uint64_t microseconds, Synthesizer& synthesizer,
               const std::string& path, MessageList& messages, const WavLevel& level) {
    if (synthesizer.audioplaying()) {
        messages.add(Texts::text("player.msg.synthbusy"));
        return false;
    }
    if (!gainallowed(level, messages)) return false;
    const uint64_t frames = framesof(microseconds, synthesizer.samplerate());
    if (frames > maxdatabytes / framebytes) {
        messages.add(Texts::text("player.msg.wavlength"));
        return false;
    }
    // Holding `timed` by reference is enough, because the source is used only until renderfile
    // returns.
    const PassSource source = [&timed]() -> NextMessage {
        auto index = std::make_shared<size_t>(0);
        return [&timed, index](uint64_t& microsecond) -> const TimedMessage* {
            if (*index == timed.size()) return nullptr;
            microsecond = timed[*index].microsecond;
            return &timed[(*index)++];
        };
    };
    return renderfile(source, frames, synthesizer, path, messages, level);
}
