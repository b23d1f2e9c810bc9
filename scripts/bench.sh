#!/bin/sh
# Runs every benchmark program of a bench build tree ($1).
set -eu
build=${1:-build/bench}
for b in "$build"/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done
