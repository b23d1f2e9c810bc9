#!/bin/sh
# An installed copy has styleinfo (and playwove, when built) beside the converters, and a manual page for
# each program, compressed, and its bash completion. $1: build tree, $2: its installed prefix, $3: scratch
# folder.
set -eu
build=$1 prefix=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch/work"
data="$prefix/share/velmora"
cd "$scratch/work"
env -i "$prefix/bin/styleinfo" "$data/demo.sty" 0 -json >report.json
grep -q '"name": "Pop Groove"' report.json || { echo "styleinfo did not report the demo style"; exit 1; }
programs="outwove inwove prepwove styleinfo"
if [ -e "$build/bin/playwove" ]; then
  programs="$programs playwove"
  env -i "$prefix/bin/outwove" -midi gm -output v_ "$data/demo.sty" 2>/dev/null
  env -i "$prefix/bin/playwove" v_f11.mid -wav f11.wav 2>/dev/null
  [ -s f11.wav ] || { echo "playwove wrote no WAV file"; exit 1; }
fi
for program in $programs; do
  [ -f "$prefix/share/man/man1/$program.1.gz" ] || { echo "no manual page for $program"; exit 1; }
  [ -f "$prefix/share/bash-completion/completions/$program" ] || { echo "no completion for $program"; exit 1; }
done
echo "installed programs and manual pages are there"
