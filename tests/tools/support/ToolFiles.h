#pragma once
// Variant files for the editing tool tests: small hand-made MIDI files written under variant names
// into a folder of the running test's own, and what a reader sees in them, one line per event.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "midi/MidiFile.h"
#include "midi/support/MidiRecorder.h"
#include "midi/support/SmfBytes.h"
#include "support/ProgramRun.h"

// A variant file: format 1, 192 units per beat, a conductor track and the given tracks. Each track is
// its event bytes in hex; the end-of-track event is added.
inline Bytes variantbytes(std::initializer_list<std::string> tracks) {
    std::vector<Bytes> all;
    for (const std::string& t : tracks) all.push_back(catbytes({hexbytes(t), endoftrackbytes()}));
    return smfbytes(1, 192, all);
}

inline bool writebytes(const std::string& path, const Bytes& bytes) {
    return writefile(path, std::string(bytes.begin(), bytes.end()));
}

// Every event of the file as "<track>@<time> <event>"; a failed read adds "read failed".
inline std::vector<std::string> eventsof(const std::string& path) {
    Recorder<MidiFile> reader(path.c_str(), nullptr, BufferedFile::readmode);
    std::vector<std::string> lines;
    if (!reader.read()) reader.lines.push_back("read failed");
    return reader.lines;
}

// The events of one track.
inline std::vector<std::string> trackof(const std::string& path, int track) {
    const std::string prefix = std::to_string(track) + "@";
    std::vector<std::string> out;
    for (const std::string& line : eventsof(path))
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// Names of the files in a folder, sorted.
inline std::vector<std::string> filenames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}
