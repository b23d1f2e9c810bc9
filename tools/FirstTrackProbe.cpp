/*
 * Reads a file until a subclass calls stopreading() or a second track begins, and tries the
 * variants of a prefix in order until one yields a usable result. Errors and warnings are
 * swallowed, so an unreadable variant is simply passed over.
 */
#include "tools/FirstTrackProbe.h"

#include "base/FileKind.h"
#include "tools/PreparationTarget.h"

FirstTrackProbe::FirstTrackProbe() : DirectDecoding<MidiFile>(nullptr, nullptr, readmode) {}

bool FirstTrackProbe::probe(const std::string& path) {
    forget();
    stopped_ = false;
    // Only a regular file is read: a FIFO would block the reading for ever.
    if (filekind(path) != FileKind::regular || !open(path.c_str(), nullptr, readmode)) return false;
    const bool read = MidiFile::read();
    close();
    // stopreading() sets failed just as an error would; stopped_ tells the two apart.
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
    stopped_ = true;
    trackdone = true;
    failed = true;
}

void FirstTrackProbe::starttrack(int track, int32_t, int) {
    if (track >= 2) stopreading();
}

void FirstTrackProbe::error(const char*) {}

void FirstTrackProbe::warning(const char*) {}
