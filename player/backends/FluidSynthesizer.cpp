// The built-in synthesizer on FluidSynth.
#include <fluidsynth.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "base/FileOps.h"

#include "player/SoundFont.h"
#include "player/Synthesizer.h"
#include "player/backends/LibraryLog.h"
#include "text/Texts.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

// The Perc track's channel: General MIDI has only channel 10 for drums, the keyboard plays both as drums.
constexpr int perchannel = firsttrackchannel + 1;
// Both limits are themselves allowed.
constexpr int lowestsamplerate = 8000;
constexpr int highestsamplerate = 96000;

// What the library logged while it could not be set up; a failure it says nothing about is one of memory.
std::string setupfailure(const LibraryLog& log) {
    return Texts::format("player.msg.synthsetup", {log.summary(Texts::text("player.msg.outofmemory"))});
}

// A SoundFont is a RIFF file of form "sfbk". Told here from its first 12 bytes: the library's own test
// goes through a file-type library that keeps memory of every file it is shown that is none.
bool issoundfont(const std::string& path) {
    // Closes the file on every return; a file that did not open leaves the pointer null, and the
    // deleter is not called.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(FileOps::open(path.c_str(), "rb"), &FileOps::close);
    uint8_t head[12] = {};
    if (!file || FileOps::read(head, sizeof head, file.get()) != sizeof head) return false;
    // Bytes 4 to 7 between the two tags hold the RIFF size, which is not compared.
    return std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "sfbk", 4) == 0;
}

// Owns the settings, the synthesizer made from them and, while playing, the audio driver that
// draws on both. The other methods use `synth_` without a check, so setup() must have succeeded
// first; create() hands out no object for which it has not.
class FluidSynthesizer : public Synthesizer {
public:
    ~FluidSynthesizer() override {
        // Taken down in the reverse order of creation: the driver renders from the synthesizer,
        // and the synthesizer refers to the settings. The null checks cover a setup() that stopped
        // halfway.
        stopaudio();
        if (synth_ != nullptr) delete_fluid_synth(synth_);
        if (settings_ != nullptr) delete_fluid_settings(settings_);
    }

    // Checks the rate and the SoundFont before any library object is made. On failure it leaves
    // what it has made to the destructor. The log lives through the whole call, so a message can
    // carry the library's own reason.
    bool setup(const SynthSettings& wanted, MessageList& messages) {
        LibraryLog log;
        samplerate_ = wanted.samplerate;
        if (samplerate_ < lowestsamplerate || samplerate_ > highestsamplerate) {
            messages.add(Texts::format("player.msg.samplerate", {samplerate_, lowestsamplerate, highestsamplerate}));
            return false;
        }
        soundfont_ = wanted.soundfont;
        if (soundfont_.empty()) {
            soundfont_ =
                findsoundfont(wanted.soundfontfolders.empty() ? systemsoundfontfolders() : wanted.soundfontfolders);
            if (soundfont_.empty()) {
                messages.add(Texts::text("player.msg.nosoundfont"));
                return false;
            }
        }
        // With an error code, a path that cannot be examined counts as missing instead of
        // throwing.
        std::error_code error;
        if (!std::filesystem::is_regular_file(soundfont_, error)) {
            messages.add(Texts::format("player.msg.soundfontmissing", {soundfont_}));
            return false;
        }
        if (!issoundfont(soundfont_)) {
            messages.add(Texts::format("player.msg.soundfontinvalid", {soundfont_}));
            return false;
        }
        settings_ = new_fluid_settings();
        if (settings_ == nullptr) {
            messages.add(setupfailure(log));
            return false;
        }
        // The settings must be complete before new_fluid_synth, which takes its sample rate from
        // them.
        fluid_settings_setnum(settings_, "synth.sample-rate", samplerate_);
        if (!wanted.audiodriver.empty() &&
            fluid_settings_setstr(settings_, "audio.driver", wanted.audiodriver.c_str()) != FLUID_OK) {
            messages.add(Texts::format("player.msg.nodriver", {wanted.audiodriver}));
            return false;
        }
        if (!wanted.audiodevice.empty()) {
            std::string driver = wanted.audiodriver;
            char* chosen = nullptr;
            // Each driver has a device setting of its own, so without a wanted driver the default
            // one's name is needed to build the key: "alsa" gives "audio.alsa.device". The library
            // allocates the string it hands out, so it must be freed with fluid_free.
            if (driver.empty() && fluid_settings_dupstr(settings_, "audio.driver", &chosen) == FLUID_OK && chosen) {
                driver = chosen;
                fluid_free(chosen);
            }
            const std::string key = "audio." + driver + ".device";
            if (fluid_settings_setstr(settings_, key.c_str(), wanted.audiodevice.c_str()) != FLUID_OK) {
                messages.add(Texts::format("player.msg.nodevice", {driver}));
                return false;
            }
        }
        synth_ = new_fluid_synth(settings_);
        if (synth_ == nullptr) {
            messages.add(setupfailure(log));
            return false;
        }
        // The 1 makes the channels choose their presets anew from the loaded SoundFont.
        if (fluid_synth_sfload(synth_, soundfont_.c_str(), 1) == FLUID_FAILED) {
            messages.add(Texts::format("player.msg.soundfontload",
                                       {soundfont_, log.summary(Texts::text("player.msg.unknownreason"))}));
            return false;
        }
        // Only after loading, because the program change in it needs a SoundFont to find the drum
        // kit in.
        setdrums();
        return true;
    }

    // Takes one whole channel message with its status byte. Data without a status byte (below
    // 0x80) and system messages (from 0xF0) are dropped. For example, 0x91 0x3C 0x64 is a note on
    // for channel 1, counted from 0, with key 60 and velocity 100.
    void send(const uint8_t* bytes, size_t length) override {
        if (length == 0 || bytes[0] < 0x80 || bytes[0] >= 0xF0) return;
        const int channel = bytes[0] & 0x0F;
        const int kind = bytes[0] & 0xF0;
        // A data byte that is not there counts as 0, and the mask keeps each within 0 to 127.
        const int data1 = length > 1 ? bytes[1] & 0x7F : 0;
        const int data2 = length > 2 ? bytes[2] & 0x7F : 0;
        switch (kind) {
            case 0x80:
                fluid_synth_noteoff(synth_, channel, data1);
                break;
            case 0x90:
                // In MIDI a note on with velocity 0 is a note off.
                if (data2 == 0)
                    fluid_synth_noteoff(synth_, channel, data1);
                else
                    fluid_synth_noteon(synth_, channel, data1, data2);
                break;
            case 0xA0:
                fluid_synth_key_pressure(synth_, channel, data1, data2);
                break;
            case 0xB0:
                fluid_synth_cc(synth_, channel, data1, data2);
                break;
            case 0xC0:
                fluid_synth_program_change(synth_, channel, data1);
                break;
            case 0xD0:
                fluid_synth_channel_pressure(synth_, channel, data1);
                break;
            default:  // 0xE0
                // The 14-bit value comes with its low 7 bits first: 0x00 0x40 gives 8192, the
                // centre.
                fluid_synth_pitch_bend(synth_, channel, data1 | (data2 << 7));
                break;
        }
    }

    // Calling it again while playing succeeds without a second driver. From here on the driver
    // draws the sound from `synth_`, and render() refuses until stopaudio().
    bool startaudio(MessageList& messages) override {
        if (driver_ != nullptr) return true;
        LibraryLog log;
        driver_ = new_fluid_audio_driver(settings_, synth_);
        if (driver_ == nullptr) {
            messages.add(Texts::format("player.msg.noaudio", {log.summary(Texts::text("player.msg.audiooutput"))}));
            return false;
        }
        return true;
    }

    void stopaudio() override {
        if (driver_ == nullptr) return;
        LibraryLog log;
        delete_fluid_audio_driver(driver_);
        // A null driver is what tells audioplaying(), render() and reset() that the device no
        // longer uses the synthesizer.
        driver_ = nullptr;
    }

    bool audioplaying() const override { return driver_ != nullptr; }

    bool render(float* interleaved, size_t frames) override {
        // The driver is already rendering from this synthesizer; a second reader would take part
        // of the sound away from it.
        if (driver_ != nullptr) return false;
        // The library renders at most an int's worth of frames per call.
        constexpr size_t step = 1 << 16;
        while (frames > 0) {
            const size_t now = frames < step ? frames : step;
            // Left starts at index 0 and right at 1 of the same buffer, each advancing by 2: frame
            // 3 lands at 6 and 7.
            fluid_synth_write_float(synth_, static_cast<int>(now), interleaved, 0, 2, interleaved, 1, 2);
            interleaved += 2 * now;
            frames -= now;
        }
        return true;
    }

    void reset() override {
        LibraryLog log;
        // A new synthesizer starts from silence, also in its reverb and chorus, which a reset keeps
        // sounding; the library keeps the SoundFont's samples while the old one still holds them, so this
        // costs no second load. While the audio device plays, its synthesizer is reset in place.
        if (driver_ == nullptr) {
            // `synth_` is replaced only once the new one has its SoundFont. If either step fails,
            // the new one is discarded and the old one is reset in place below, so there is always
            // a synthesizer to use.
            fluid_synth_t* fresh = new_fluid_synth(settings_);
            if (fresh != nullptr && fluid_synth_sfload(fresh, soundfont_.c_str(), 1) != FLUID_FAILED) {
                delete_fluid_synth(synth_);
                synth_ = fresh;
                setdrums();
                return;
            }
            if (fresh != nullptr) delete_fluid_synth(fresh);
        }
        // -1 stands for all channels.
        fluid_synth_all_sounds_off(synth_, -1);
        fluid_synth_system_reset(synth_);
        setdrums();
    }

    int samplerate() const override { return samplerate_; }

private:
    // Needed after every new synthesizer and every system reset, which leave only channel 10 set
    // for drums. The type comes first, as it decides whether program 0 means a drum kit or a
    // melodic sound.
    void setdrums() {
        fluid_synth_set_channel_type(synth_, perchannel, CHANNEL_TYPE_DRUM);
        // Selects the drum kit at once, before the file's own program change.
        fluid_synth_program_change(synth_, perchannel, 0);
    }

    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_audio_driver_t* driver_ = nullptr;
    // The path as found by setup(), kept because reset() loads it again.
    std::string soundfont_;
    int samplerate_ = 0;
};

}  // namespace

// Null when setup() fails, with the reason in `messages`; what was made until then is destroyed
// here.
std::unique_ptr<Synthesizer> Synthesizer::create(const SynthSettings& settings, MessageList& messages) {
    auto synthesizer = std::make_unique<FluidSynthesizer>();
    if (!synthesizer->setup(settings, messages)) return nullptr;
    return synthesizer;
}

bool Synthesizer::available() {
    return true;
}

bool Synthesizer::audiodrivers(std::vector<std::string>& names, MessageList& messages) {
    names.clear();
    LibraryLog log;
    fluid_settings_t* settings = new_fluid_settings();
    if (settings == nullptr) {
        messages.add(setupfailure(log));
        return false;
    }
    // The library takes a plain function pointer, so the lambda captures nothing and gets `names`
    // through the data argument.
    fluid_settings_foreach_option(settings, "audio.driver", &names, [](void* data, const char*, const char* option) {
        static_cast<std::vector<std::string>*>(data)->push_back(option);
    });
    delete_fluid_settings(settings);
    return true;
}
