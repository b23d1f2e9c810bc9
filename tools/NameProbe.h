#pragma once
// Finds the style name a set of variant files has, to preset the name dialog: the first track name
// (meta type 3) of track 1 of the first variant file that can be read that far and whose name is not
// empty (all 36 files in order, whatever the filters); empty when there is none.

#include <cstdint>
#include <string>

#include "midi/DirectDecoding.h"
#include "midi/MidiFile.h"

class NameProbe : public DirectDecoding<MidiFile> {
public:
    NameProbe();

    // Reads track 1 of the file up to its first track name; true when the file could be read that far.
    bool probe(const std::string& path);
    // The name found by the last probe, up to its first zero byte; empty when it found none.
    const std::string& name() const { return name_; }

    // The preset for the variant files of prefix.
    static std::string presetname(const std::string& prefix);

    void starttrack(int track, int32_t length, int channel) override;
    void text(int type, int32_t length, const char* name, const uint8_t* data) override;
    void error(const char* message) override;
    void warning(const char* message) override;

private:
    void stopreading();

    std::string name_;
    bool stopped_ = false;
};
