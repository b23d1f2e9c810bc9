/*
 * Opens a candidate, lets decoding call back into the subclass, and counts a read as good when it
 * either ran through or was ended by stopreading(). probefirst() repeats this over the variants
 * until found() also holds.
 */
#include "tools/FirstTrackProbe.h"

#include <filesystem>
#include <system_error>

#include "base/FileKind.h"
#include "tools/PreparationTarget.h"
#include "vocabulary/StyleVocabulary.h"

FirstTrackProbe::FirstTrackProbe() : DirectDecoding<MidiFile>(nullptr, nullptr, readmode) {}

bool FirstTrackProbe::probe(const std::string& path) {
    forget();
    stopped_ = false;
    // Only a regular file is read (a FIFO would block the reading for ever), and only one of a variant
    // file's size.
    std::error_code error;
    if (filekind(path) != FileKind::regular || std::filesystem::file_size(path, error) > maxvariantfilebytes || error ||
        !open(path.c_str(), nullptr, readmode))
        return false;
    // The file is closed whatever the reading returned, so the next probe() can open another.
    const bool read = MidiFile::read();
    close();
    return read || stopped_;
}

bool FirstTrackProbe::probefirst(const std::string& prefix) {
    PreparationTarget target{prefix};
    for (int v = 0; v < PreparationTarget::variations; ++v)
        for (int c = 0; c <= PreparationTarget::lastchordvariation(v); ++c)
            if (probe(target.variantpath(v, c)) && found()) return true;
    return false;
}

void FirstTrackProbe::stopreading() {
    // failed alone would look like a broken file; stopped_ is what makes probe() return true.
    stopped_ = true;
    trackdone = true;
    failed = true;
}

void FirstTrackProbe::starttrack(int track, int32_t, int) {
    // Track 1 is over without a hit, so found() decides.
    if (track >= 2) stopreading();
}

void FirstTrackProbe::error(const char*) {}

void FirstTrackProbe::warning(const char*) {}
