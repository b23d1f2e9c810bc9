#pragma once
// Finds the tempo a set of variant files has, to preset the tempo dialog: the first tempo event of
// track 1 of the first variant file that can be read that far (all 36 files in order, whatever the
// filters); 120 beats per minute for a file without one, or when no file can be read.

#include <cstdint>
#include <string>

#include "tools/FirstTrackProbe.h"

class TempoProbe : public FirstTrackProbe {
public:
    static constexpr int defaultbpm = 120;

    // Beats per minute found by the last probe (defaultbpm when it found none).
    int bpm() const { return bpm_; }

    // The preset for the variant files of prefix.
    static int presettempo(const std::string& prefix);

    void tempo(uint32_t msperbeat) override;

protected:
    void forget() override { bpm_ = defaultbpm; }

private:
    int bpm_ = defaultbpm;
};
