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

// `loops` from 1. The synthesizer is reset first and must not be playing on the audio device.
bool renderwav(const VariantSequence& sequence, Synthesizer& synthesizer, int loops, const std::string& path,
               MessageList& messages);

// Renders messages in time order (each at its microsecond) for `microseconds` into a WAV file, as the
// loops are rendered; what still sounds at the end is cut there.
bool renderwav(const std::vector<TimedMessage>& messages, uint64_t microseconds, Synthesizer& synthesizer,
               const std::string& path, MessageList& report);
