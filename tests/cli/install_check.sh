#!/bin/sh
# An installed copy works from any prefix with no environment at all: the programs in bin/ find their
# data in ../share/velmora. $1: the installed prefix, $2: scratch folder.
set -eu
prefix=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/work"
data="$prefix/share/velmora"
cd "$scratch/work"
env -i "$prefix/bin/outwove" -midi gm -output v_ "$data/demo.sty" 2>/dev/null
[ "$(ls v_*.mid | wc -l)" -eq 36 ] || { echo "expected 36 variant files"; exit 1; }
env -i "$prefix/bin/inwove" -midi gm -input v_ back.sty 2>/dev/null
cmp back.sty "$data/demo.sty"
# The check finds nothing in the demo's files: status 0.
status=0
env -i "$prefix/bin/prepwove" -lang en v_ check >/dev/null 2>&1 || status=$?
[ "$status" -eq 0 ] || { echo "prepwove check ended with status $status, not 0"; exit 1; }
echo "installed programs found their data"
