#pragma once
// A reader whose decoding no class below it can change: peek() and readevent() are final here, so the
// read loops may decode each event straight from the window, without two virtual calls per event and
// byte, with the same results. Whether a reader decodes directly is thereby a property of its type:
// a subclass that wants to override either hook cannot derive from this (the compiler refuses), and a
// reader that does not derive from it is read through the hooks.
//
// Reader is MidiFile or one of its subclasses that overrides neither hook itself (checked below).

#include "midi/MidiFile.h"

#include <cstdint>
#include <type_traits>

template <class Reader>
class DirectDecoding : public Reader {
    static_assert(std::is_base_of_v<MidiFile, Reader>);
    static_assert(std::is_same_v<decltype(&Reader::peek), const uint8_t* (MidiFile::*)(int32_t)> &&
                      std::is_same_v<decltype(&Reader::readevent), int32_t (MidiFile::*)(int32_t)>,
                  "the reader overrides peek() or readevent(), which direct decoding would bypass");

public:
    using Reader::Reader;

    const uint8_t* peek(int32_t count) final { return Reader::peek(count); }
    int32_t readevent(int32_t trackend) final { return Reader::readevent(trackend); }

protected:
    bool decodesfromwindow() const final { return true; }
};
