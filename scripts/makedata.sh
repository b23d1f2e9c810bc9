#!/bin/sh
# Regenerates the shipped style files from their generators: data/init.sty, then data/demo.sty (the demo
# groove's variant files, written for General MIDI, packed with inwove). $1 is a build tree.
set -eu
top=$(pwd)
bin=$(cd "${1:-build/release}/bin" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/makeinit" "$top/data/init.sty"
cp "$top/data/init.sty" "$bin/init.sty"
cd "$work"
"$bin/makedemo" g_
"$bin/inwove" -midi gm -input g_ demo.sty
cp demo.sty "$top/data/demo.sty"
echo "data/init.sty and data/demo.sty written"
