#include "player/WavRender.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "base/ByteOrder.h"
#include "base/FileOps.h"
#include "base/ReplacementFile.h"
#include "player/LoopSchedule.h"
#include "player/SoundingNotes.h"

namespace {

constexpr int channels = 2;
constexpr int bytespersample = 2;
constexpr int framebytes = channels * bytespersample;
constexpr uint32_t headerbytes = 44;
// The RIFF sizes are 32-bit: the data may take what is left of 4 GB beside the header.
constexpr uint64_t maxdatabytes = 0xFFFFFFFFull - (headerbytes - 8);
constexpr size_t blockframes = 4096;
constexpr uint64_t microsecondspersecond = 1000000;

std::array<uint8_t, headerbytes> wavheader(uint32_t databytes, int samplerate) {
    std::array<uint8_t, headerbytes> h{};
    auto tag = [&h](size_t at, const char* four) { std::copy(four, four + 4, h.begin() + static_cast<long>(at)); };
    tag(0, "RIFF");
    putle32(&h[4], databytes + headerbytes - 8);
    tag(8, "WAVE");
    tag(12, "fmt ");
    putle32(&h[16], 16);
    putle16(&h[20], 1);  // PCM
    putle16(&h[22], channels);
    putle32(&h[24], static_cast<uint32_t>(samplerate));
    putle32(&h[28], static_cast<uint32_t>(samplerate) * framebytes);
    putle16(&h[32], framebytes);
    putle16(&h[34], 8 * bytespersample);
    tag(36, "data");
    putle32(&h[40], databytes);
    return h;
}

// Writes rendered frames as 16-bit samples.
class WavWriter {
public:
    WavWriter(Synthesizer& synthesizer, std::FILE* file) : synthesizer_(synthesizer), file_(file) {}

    // Renders and writes frames up to `frame`; false when a write failed.
    bool renderto(uint64_t frame) {
        while (written_ < frame) {
            const size_t now = static_cast<size_t>(std::min<uint64_t>(frame - written_, blockframes));
            if (!synthesizer_.render(samples_.data(), now)) return false;
            for (size_t i = 0; i < channels * now; ++i) {
                const float scaled = std::round(std::clamp(samples_[i], -1.0f, 1.0f) * 32767.0f);
                putle16(&bytes_[bytespersample * i], static_cast<uint16_t>(static_cast<int16_t>(scaled)));
            }
            if (FileOps::write(bytes_.data(), framebytes * now, file_) != framebytes * now) return false;
            written_ += now;
        }
        return true;
    }

private:
    Synthesizer& synthesizer_;
    std::FILE* file_;
    uint64_t written_ = 0;
    std::vector<float> samples_ = std::vector<float>(channels * blockframes);
    std::vector<uint8_t> bytes_ = std::vector<uint8_t>(framebytes * blockframes);
};

}  // namespace

uint64_t framesof(uint64_t microseconds, int samplerate) {
    const uint64_t rate = static_cast<uint64_t>(std::max(samplerate, 0));
    return (microseconds / microsecondspersecond) * rate +
           ((microseconds % microsecondspersecond) * rate + microsecondspersecond / 2) / microsecondspersecond;
}

namespace {

// Renders the messages `next` hands out, each at its microsecond, for `microseconds` into a WAV file.
bool renderframes(const std::function<const TimedMessage*(uint64_t&)>& next, uint64_t microseconds,
                  Synthesizer& synthesizer, const std::string& path, MessageList& messages) {
    const uint64_t frames = framesof(microseconds, synthesizer.samplerate());
    ReplacementFile file(path);
    if (file.file() == nullptr) {
        messages.add("cannot create WAV file, probably wrong path");
        return false;
    }
    const uint32_t databytes = static_cast<uint32_t>(frames * framebytes);
    const auto header = wavheader(databytes, synthesizer.samplerate());
    bool ok = FileOps::write(header.data(), header.size(), file.file()) == header.size();

    synthesizer.reset();
    WavWriter writer(synthesizer, file.file());
    SoundingNotes sounding;
    uint64_t microsecond = 0;
    while (ok) {
        const TimedMessage* message = next(microsecond);
        if (message == nullptr) break;
        ok = writer.renderto(std::min(framesof(microsecond, synthesizer.samplerate()), frames));
        synthesizer.send(message->bytes.data(), message->bytes.size());
        sounding.sent(message->bytes.data(), message->bytes.size());
    }
    ok = ok && writer.renderto(frames);
    sounding.release(synthesizer);
    bool closeerror = false;
    if (!ok || !file.commit(closeerror)) {
        file.abandon();
        messages.add("write WAV file error, probably wrong path or disk full!");
        return false;
    }
    return true;
}

}  // namespace

bool renderwav(const VariantSequence& sequence, Synthesizer& synthesizer, int loops, const std::string& path,
               MessageList& messages) {
    if (loops < 1) {
        messages.add("a WAV file holds at least one loop");
        return false;
    }
    if (synthesizer.audioplaying()) {
        messages.add("the synthesizer is playing on the audio device");
        return false;
    }
    LoopSchedule schedule(sequence, loops);
    // Measured by one loop first, so that the loops' length cannot overflow.
    const uint64_t loopframes = framesof(sequence.loopmicroseconds(), synthesizer.samplerate());
    if (loopframes == 0) {
        messages.add("variant holds no measure to play");
        return false;
    }
    const uint64_t maxframes = maxdatabytes / framebytes;
    if (static_cast<uint64_t>(loops) > maxframes / loopframes ||
        framesof(schedule.endof(static_cast<uint64_t>(loops)), synthesizer.samplerate()) > maxframes) {
        messages.add("a WAV file of " + std::to_string(loops) + " loops would be larger than 4 GB");
        return false;
    }
    return renderframes([&schedule](uint64_t& microsecond) { return schedule.next(microsecond); },
                        schedule.endof(static_cast<uint64_t>(loops)), synthesizer, path, messages);
}

bool renderwav(const std::vector<TimedMessage>& timed, uint64_t microseconds, Synthesizer& synthesizer,
               const std::string& path, MessageList& messages) {
    if (synthesizer.audioplaying()) {
        messages.add("the synthesizer is playing on the audio device");
        return false;
    }
    if (framesof(microseconds, synthesizer.samplerate()) > maxdatabytes / framebytes) {
        messages.add("a WAV file of this length would be larger than 4 GB");
        return false;
    }
    size_t index = 0;
    return renderframes(
        [&timed, &index](uint64_t& microsecond) -> const TimedMessage* {
            if (index == timed.size()) return nullptr;
            microsecond = timed[index].microsecond;
            return &timed[index++];
        },
        microseconds, synthesizer, path, messages);
}
