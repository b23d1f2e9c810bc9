#include "tools/SuitabilityCheck.h"

#include <algorithm>

#include "text/Texts.h"
#include "vocabulary/StyleVocabulary.h"

namespace {

// The numbered strings of the report.
constexpr int errorin = 57696;
constexpr int warningin = 57697;
constexpr int summary = 57698;
constexpr int volumechanges = 57699;
constexpr int panchanges = 57700;
constexpr int programchanges = 57701;
constexpr int tempomisplaced = 57702;
constexpr int tempodiffers = 57703;
constexpr int tempooutofrange = 57704;
constexpr int ignoredchannel = 57705;
constexpr int panvaluetext = 57706;
constexpr int panvaluestext = 57707;
constexpr int panvaluesendtext = 57708;

constexpr uint32_t microsecondsperminute = 60000000;

// A pan a style holds is one of the pan table's values (a value of -1 means "none" there).
bool stylepan(int value) {
    return value >= 0 && ispantablevalue(value);
}

// The channels (counted from 0) whose notes the packing ignores: those of no style track, 1 to 9 and 16.
bool ignored(int channel) {
    return channeltrack(channel) < 0;
}

}  // namespace

SuitabilityCheck::SuitabilityCheck() = default;

bool SuitabilityCheck::open(const char* path, std::FILE* stream, int mode) {
    file_ = path != nullptr ? path : "";
    filetempo_ = false;
    return VariantOperation::open(path, stream, mode);
}

void SuitabilityCheck::finding(int prefix, const std::string& text, int& counter) {
    report_ += Texts::text(prefix) + file_ + ": " + text + "\n";
    ++counter;
}

void SuitabilityCheck::error(const char* message) {
    // A reading error ends the reading as ever, and is a finding too.
    VariantOperation::error(message);
    finding(errorin, message, errorcount_);
}

void SuitabilityCheck::warning(const char* message) {
    // Only in the report: a reading warning is one of its findings.
    finding(warningin, message, warningcount_);
}

void SuitabilityCheck::count(std::array<int, midichannels>& counters, int channel) {
    if (channel < 0 || channel >= midichannels) return;
    // One setting at the start is what a style holds; anything later counts double.
    counters[static_cast<std::size_t>(channel)] += time == 0 ? 1 : 2;
}

void SuitabilityCheck::starttrack(int track, int32_t length, int channel) {
    volumes_.fill(0);
    pans_.fill(0);
    programs_.fill(0);
    notesused_.fill(false);
    tempomisplaced_ = false;
    tempooutofrange_ = false;
    VariantOperation::starttrack(track, length, channel);
}

void SuitabilityCheck::volume(int channel, int value) {
    count(volumes_, channel);
    VariantOperation::volume(channel, value);
}

void SuitabilityCheck::pan(int channel, int value) {
    count(pans_, channel);
    if (time == 0 && !stylepan(value)) {
        finding(warningin, Texts::format(panvaluetext, {channel + 1, value}), warningcount_);
        std::string values = Texts::text(panvaluestext);
        for (int i = 0; i < panprogram; ++i) values += "  " + panlabel(i) + "=" + std::to_string(panvalue(i));
        report_ += values + Texts::text(panvaluesendtext) + "\n";
    }
    VariantOperation::pan(channel, value);
}

void SuitabilityCheck::program(int channel, int value) {
    count(programs_, channel);
    VariantOperation::program(channel, value);
}

void SuitabilityCheck::noteon(int channel, int note, int velocity) {
    if (channel >= 0 && channel < midichannels) notesused_[static_cast<std::size_t>(channel)] = true;
    VariantOperation::noteon(channel, note, velocity);
}

void SuitabilityCheck::noteoff(int channel, int note, int velocity) {
    if (channel >= 0 && channel < midichannels) notesused_[static_cast<std::size_t>(channel)] = true;
    VariantOperation::noteoff(channel, note, velocity);
}

void SuitabilityCheck::tempo(uint32_t msperbeat) {
    // A tempo of 0 microseconds per beat is faster than any range.
    const int64_t bpm = msperbeat > 0 ? microsecondsperminute / msperbeat : int64_t(microsecondsperminute) + 1;
    if (!filetempo_) {
        filetempo_ = true;
        firsttempos_.emplace_back(file_, static_cast<int>(std::min<int64_t>(bpm, microsecondsperminute)));
    }
    if (bpm < stylemintempo || bpm > stylemaxtempo) {
        tempooutofrange_ = true;
    } else if (time != 0 || track != 1) {
        tempomisplaced_ = true;
    } else if (styletempo_ == 0) {
        styletempo_ = static_cast<int>(bpm);
    }
    VariantOperation::tempo(msperbeat);
}

void SuitabilityCheck::endtrack(int track) {
    for (int c = 0; c < midichannels; ++c) {
        const auto i = static_cast<std::size_t>(c);
        if (volumes_[i] > 1) finding(warningin, Texts::format(volumechanges, {track, c + 1}), warningcount_);
        if (pans_[i] > 1) finding(warningin, Texts::format(panchanges, {track, c + 1}), warningcount_);
        if (programs_[i] > 1) finding(warningin, Texts::format(programchanges, {track, c + 1}), warningcount_);
    }
    if (tempomisplaced_) finding(warningin, Texts::text(tempomisplaced), warningcount_);
    if (tempooutofrange_) finding(errorin, Texts::text(tempooutofrange), errorcount_);
    for (int c = 0; c < midichannels; ++c)
        if (ignored(c) && notesused_[static_cast<std::size_t>(c)])
            finding(warningin, Texts::format(ignoredchannel, {c + 1}), warningcount_);
    VariantOperation::endtrack(track);
}

const std::string& SuitabilityCheck::report() {
    if (!finished_) {
        finished_ = true;
        // Every file's first tempo against the style tempo, now that all files are known.
        if (styletempo_ != 0) {
            for (const auto& [file, bpm] : firsttempos_) {
                if (bpm == styletempo_) continue;
                file_ = file;
                finding(warningin, Texts::text(tempodiffers), warningcount_);
            }
        }
        if (errorcount_ + warningcount_ > 0) report_ += Texts::format(summary, {errorcount_, warningcount_}) + "\n";
    }
    return report_;
}
