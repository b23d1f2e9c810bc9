#pragma once
// Finds the tempo a set of variant files has, to preset the tempo dialog: the first tempo event of
// track 1 of the first variant file that can be read that far (all 36 files in order, whatever the
// filters); 120 beats per minute for a file without one, or when no file can be read.

#include <cstdint>
#include <string>

#include "midi/DirectDecoding.h"
#include "midi/MidiFile.h"

class TempoProbe : public DirectDecoding<MidiFile> {
public:
    static constexpr int defaultbpm = 120;

    TempoProbe();

    // Reads track 1 of the file up to its first tempo; true when the file could be read that far.
    bool probe(const std::string& path);
    // Beats per minute found by the last probe (defaultbpm when it found none).
    int bpm() const { return bpm_; }

    // The preset for the variant files of prefix.
    static int presettempo(const std::string& prefix);

    void starttrack(int track, int32_t length, int channel) override;
    void tempo(uint32_t msperbeat) override;
    void error(const char* message) override;
    void warning(const char* message) override;

private:
    // Ends the reading early without it counting as a failure.
    void stopreading();

    int bpm_ = defaultbpm;
    bool stopped_ = false;
};
