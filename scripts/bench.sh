#!/bin/sh
# Runs every benchmark program of a bench build tree ($1) after fetching what the comparisons need:
# real MIDI files from Debian packages (scripts/fetchmidi.sh) and, when npm is there, the JavaScript
# peer parser into bench/js/node_modules. Each program ends with its table of figures.
set -eu
build=${1:-build/bench}
top=$(cd "$(dirname "$0")/.." && pwd)
real="$build/realmidi"

sh "$top/scripts/fetchmidi.sh" "$real" || echo "bench: no real MIDI files; those figures are left out" >&2
# The real files are the documented corpus only when they are exactly the files the list names.
corpus="not the documented corpus"
if [ -d "$real" ] && [ "$(ls "$real" | wc -l)" -eq "$(wc -l < "$top/bench/realmidi.sha256")" ] &&
  (cd "$real" && sha256sum --quiet -c "$top/bench/realmidi.sha256" >/dev/null 2>&1); then
  corpus="the documented corpus (bench/realmidi.sha256)"
fi
echo "bench: real MIDI files in $real: $corpus"
if command -v npm >/dev/null 2>&1 && [ ! -d "$top/bench/js/node_modules/midi-file" ]; then
  (cd "$top/bench/js" && npm ci --no-audit --no-fund >/dev/null) || echo "bench: midi-file not installed; its figure is left out" >&2
fi

for b in "$build"/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  case "$(basename "$b")" in
    bench_read) "$b" --realmidi="$real" --realmidi-label="$corpus" ;;
    *) "$b" ;;
  esac
done
