#pragma once
// Moves a recorded note of a Bass or Accompaniment track from the chord its variant was written for to
// the chord that is played. Drum and Perc notes are never moved; the caller does not ask for them.
//
// The root move t is (played root - source root) mod 12, taken downwards (t - 12) from the track's wrap
// value on. A chord tone goes to the tone of the same degree of the played chord in the same octave
// position plus t, or to the nearest chord tone at or below that place when the played chord has no tone
// of that degree. Any other note moves by t; on Acc1 to Acc3 with tension off it goes instead to the
// nearest chord tone at or below the note moved by t. With a bass note, the Bass track's root notes
// go to the bass note (by the same wrap rule); its other notes follow the chord as without it. A note
// that leaves 0 to 127 is moved by octaves back into range.

#include "arranger/Chord.h"

struct TrackMoving {
    int track = 2;         // 2 Bass, 3 to 5 Acc1 to Acc3
    int wrap = 8;          // 1 to 12
    bool tension = false;  // Acc1 to Acc3 only
};

// The root move of `track` from `from` to `to` (pitch classes) under the wrap rule: -11 to 11.
int rootmove(int from, int to, int wrap);
// The key `key` of a note recorded for `source` takes when `played` is played.
int movenote(int key, const Chord& source, const Chord& played, const TrackMoving& moving);
