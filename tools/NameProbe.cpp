#include "tools/NameProbe.h"

#include <cstring>

#include "base/FileKind.h"
#include "tools/PreparationTarget.h"

namespace {

constexpr int tracknametype = 3;

}  // namespace

NameProbe::NameProbe() : DirectDecoding<MidiFile>(nullptr, nullptr, readmode) {}

bool NameProbe::probe(const std::string& path) {
    name_.clear();
    stopped_ = false;
    // Only a regular file is read: a FIFO would block the reading for ever.
    if (filekind(path) != FileKind::regular || !open(path.c_str(), nullptr, readmode)) return false;
    const bool read = MidiFile::read();
    close();
    return read || stopped_;
}

void NameProbe::stopreading() {
    stopped_ = true;
    trackdone = true;
    failed = true;
}

void NameProbe::starttrack(int track, int32_t, int) {
    if (track >= 2) stopreading();
}

void NameProbe::text(int type, int32_t length, const char*, const uint8_t* data) {
    if (type != tracknametype) return;
    const auto* bytes = reinterpret_cast<const char*>(data);
    const std::size_t size = length > 0 && data != nullptr ? static_cast<std::size_t>(length) : 0;
    name_.assign(bytes, size != 0 ? strnlen(bytes, size) : 0);
    stopreading();
}

void NameProbe::error(const char*) {}

void NameProbe::warning(const char*) {}

std::string NameProbe::presetname(const std::string& prefix) {
    PreparationTarget target{prefix};
    NameProbe reader;
    for (int v = 0; v < PreparationTarget::variations; ++v)
        for (int c = 0; c <= PreparationTarget::lastchordvariation(v); ++c)
            if (reader.probe(target.variantpath(v, c)) && !reader.name().empty()) return reader.name();
    return "";
}
