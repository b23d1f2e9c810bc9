#!/bin/sh
# The main job on the bundled demo data: the demo style is taken apart into its 36 variant MIDI files,
# packed back into a fresh style file, and the two style files are compared. $1 is a release build tree.
set -eu
bin=$(cd "${1:-build/release}/bin" && pwd)
out=out/demo
rm -rf "$out"
mkdir -p "$out/midi"
cd "$out"

"$bin/outwove" -output midi/pop "$bin/demo.sty"
"$bin/inwove" -input midi/pop repacked.sty
echo
if cmp -s "$bin/demo.sty" repacked.sty; then
  echo "demo: the repacked style equals the demo style byte for byte"
else
  echo "demo: the repacked style differs from the demo style" >&2
  exit 1
fi
echo "demo: 36 variant MIDI files in $(pwd)/midi (popv11.mid .. popf22.mid)"
echo "demo: repacked style file $(pwd)/repacked.sty"
