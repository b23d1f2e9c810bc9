#pragma once
// Renders loops of a variant on the built-in synthesizer into a WAV file, without any audio device:
// 16-bit stereo PCM at the synthesizer's sample rate, exactly the loops' length long (what still
// sounds at the end is cut there). The file appears under its name only when it was written completely.

#include <cstdint>
#include <string>
#include <vector>

#include "base/MessageList.h"
#include "player/Synthesizer.h"
#include "player/VariantSequence.h"

// Frames of the given microseconds at a sample rate, rounded to the nearest.
uint64_t framesof(uint64_t microseconds, int samplerate);

// How loud the file is: the synthesizer's own level changed by `gaindb` decibels (samples beyond full
// scale are clipped), or, normalised, with its loudest sample at normalisedpeakdb below full scale, which
// takes a second rendering to measure first (a silent rendering stays silent).
struct WavLevel {
    double gaindb = 0.0;
    bool normalise = false;
};
constexpr double normalisedpeakdb = -1.0;
// The gains a file may be rendered with, in decibels.
constexpr double mingaindb = -60.0;
constexpr double maxgaindb = 40.0;

// `loops` from 1. The synthesizer is reset first and must not be playing on the audio device.
bool renderwav(const VariantSequence& sequence, Synthesizer& synthesizer, int loops, const std::string& path,
               MessageList& messages, const WavLevel& level = WavLevel());

// Renders messages in time order (each at its microsecond) for `microseconds` into a WAV file at `level`,
// as the loops are rendered; what still sounds at the end is cut there.
bool renderwav(const std::vector<TimedMessage>& messages, uint64_t microseconds, Synthesizer& synthesizer,
               const std::string& path, MessageList& report, const WavLevel& level = WavLevel());
