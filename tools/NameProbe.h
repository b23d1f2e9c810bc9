#pragma once
// Finds the style name a set of variant files has, to preset the name dialog: the first track name
// (meta type 3) of track 1 of the first variant file that can be read that far and whose name is not
// empty (all 36 files in order, whatever the filters); empty when there is none.

#include <cstdint>
#include <string>

#include "tools/FirstTrackProbe.h"

class NameProbe : public FirstTrackProbe {
public:
    // The name found by the last probe, up to its first zero byte; empty when it found none.
    const std::string& name() const { return name_; }

    // The preset for the variant files of prefix.
    static std::string presetname(const std::string& prefix);

    void text(int type, int32_t length, const char* name, const uint8_t* data) override;

protected:
    void forget() override { name_.clear(); }
    bool found() const override { return !name_.empty(); }

private:
    std::string name_;
};
