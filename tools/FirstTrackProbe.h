#pragma once
// Reads a variant file only as far as track 1 holds what a subclass looks for, to preset a dialog from
// the variant files of a prefix: the subclass takes the event it wants and calls stopreading().

#include <cstdint>
#include <string>

#include "midi/DirectDecoding.h"
#include "midi/MidiFile.h"

class FirstTrackProbe : public DirectDecoding<MidiFile> {
public:
    // Reads track 1 of the file up to what the subclass looks for; true when the file could be read that far.
    bool probe(const std::string& path);

    void starttrack(int track, int32_t length, int channel) override;
    void error(const char* message) override;
    void warning(const char* message) override;

protected:
    FirstTrackProbe();

    // Probes the variant files of prefix, all 36 in order whatever the filters, up to the first that
    // can be read that far and for which found() holds; false when there is none.
    bool probefirst(const std::string& prefix);
    // Ends the reading early without it counting as a failure.
    void stopreading();

    // Forgets what the last probe found.
    virtual void forget() = 0;
    // Whether the last probe found what a preset can use.
    virtual bool found() const { return true; }

private:
    bool stopped_ = false;
};
