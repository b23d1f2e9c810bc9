#pragma once
// "Testen": reports, over all variant files of a style, what would not survive the packing into a
// style: volume, pan and program changes after the start of a track (or more than one at its start),
// pan values the style cannot hold, tempos outside 40 to 240, tempos away from the start of track 1,
// files whose tempo differs from the style's, and notes on channels the style ignores. Run it through
// ApplyToVariants without copyback; it writes nothing.
//
// The report is made of the numbered strings of the chosen language set: one line per finding,
// "Fehler in " or "Warnung in " (57696, 57697) + the file + ": " + the finding, each ending in "\n".

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/VariantOperation.h"

class SuitabilityCheck : public VariantOperation {
public:
    SuitabilityCheck();

    // The report so far. The first time it is asked for after the run, the tempo comparison of all
    // files is added and, when there was any finding, the summary line 57698 with the counts.
    const std::string& report();

    bool open(const char* path, std::FILE* stream, int mode) override;
    void error(const char* message) override;
    void warning(const char* message) override;

    void starttrack(int track, int32_t length, int channel) override;
    void endtrack(int track) override;
    void volume(int channel, int value) override;
    void pan(int channel, int value) override;
    void program(int channel, int program) override;
    void noteon(int channel, int note, int velocity) override;
    void noteoff(int channel, int note, int velocity) override;
    void tempo(uint32_t msperbeat) override;

private:
    // Adds one counted finding for the current file.
    void finding(int prefix, const std::string& text, int& counter);
    void count(std::array<int, midichannels>& counters, int channel);

    std::string report_;
    bool finished_ = false;
    int errorcount_ = 0;
    int warningcount_ = 0;
    int styletempo_ = 0;
    std::string file_;
    // The first tempo of each file that has one, for the comparison with the style tempo.
    std::vector<std::pair<std::string, int>> firsttempos_;
    bool filetempo_ = false;

    // Per track.
    std::array<int, midichannels> volumes_{};
    std::array<int, midichannels> pans_{};
    std::array<int, midichannels> programs_{};
    std::array<bool, midichannels> notesused_{};
    bool tempomisplaced_ = false;
    bool tempooutofrange_ = false;
};
