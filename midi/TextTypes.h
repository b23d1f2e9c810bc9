#pragma once
// The meta event types of the texts a MIDI file carries, as the readers' text() callbacks get them and
// the writer's text() takes them.

namespace miditext {

constexpr int text = 1;
constexpr int copyright = 2;
constexpr int trackname = 3;
constexpr int instrument = 4;
constexpr int lyric = 5;
constexpr int marker = 6;
constexpr int cuepoint = 7;

}  // namespace miditext
