#pragma once
// One keyboard model's description file: how its banks are laid out, which MIDI messages select each
// of its programs, which messages set the instrument up, and how its programs correspond to those of
// other models. Users edit these files, so every lookup tolerates anything: lines that do not read as
// an entry are skipped, and a missing or unreadable file simply finds nothing.
//
// The text is loaded at open() and kept until close(); each lookup scans it from the start for its
// section, so nothing is cached between lookups.
#include <cstddef>
#include <cstdint>
#include <string>

// One line of the bank table: `name` = bank, first-last, name2.
struct BankEntry {
    std::string name;  // up to 9 letters or digits; "DRUM" marks the drum kits
    int bank = 0;
    int first = 0;  // the keyboard's program numbers this entry covers
    int last = 0;
    std::string name2;  // a label for people; no lookup uses it
};

class KeyboardDescription {
public:
    KeyboardDescription() = default;
    explicit KeyboardDescription(const std::string& path) { open(path); }

    // Loads the file and reads the keyboard's name. A missing, unreadable or oversized file leaves
    // the description closed with an empty name; a file without a name section stays open, unnamed.
    bool open(const std::string& path);
    // The same for a description already in memory (tests, fuzzing); always open afterwards.
    bool opentext(std::string text);
    bool isopen() const { return open_; }
    const std::string& keyboardname() const { return name_; }
    void close();

    // The set-up messages, each stored as a length byte and its bytes; returns the bytes stored.
    // A message that would not fit completely is left out.
    std::size_t midiinit(std::uint8_t* buffer, std::size_t capacity) const;

    // Forward lookup: the bank select MSB, LSB and MIDI program that select `program` of `bank`.
    // Not found leaves the outputs as they were.
    bool midiprogram(int bank, int program, int& msb, int& lsb, int& midiprog) const;

    // Reverse lookup: the bank and program a received MIDI selection stands for. With `drum` (the
    // drum and percussion tracks) only a match in the drum bank counts; a match elsewhere leaves
    // (drum bank, 0) in the outputs and the scan goes on, so a miss still returns that replacement.
    bool keyboardprogram(int msb, int lsb, int midiprog, bool drum, int& bank, int& program) const;

    // Bank number of the bank entry named "DRUM", or -1.
    int drumbank() const;
    // The first bank entry named exactly `name` (case matters).
    bool findbank(const std::string& name, BankEntry& entry) const;
    // The first bank entry of bank number `bank` whose program range holds `program`.
    bool findbankof(int bank, int program, BankEntry& entry) const;

    // The correspondence table with keyboard `other`, read from its left side: presets the outputs
    // to (0, program), then the first line starting with `bank`, `program` gives the other side.
    bool compatforward(const std::string& other, int bank, int program, int& otherbank, int& otherprogram) const;
    // Read from its right side: presets `bank` to 0 (leaves `program`), then the first line ending in
    // `otherbank`, `otherprogram` gives this keyboard's side.
    bool compatreverse(const std::string& other, int otherbank, int otherprogram, int& bank, int& program) const;

private:
    void readname();

    bool open_ = false;
    std::string text_;
    std::string name_;
};
