#!/bin/sh
# Fetches real MIDI files from Debian packages for the benchmarks: downloads the packages (without
# installing them), unpacks them in a scratch folder and copies every .mid/.midi/.kar file into $1.
# The files are not part of the repository; their packages' licences apply. Does nothing when $1
# already holds files. A package that cannot be downloaded is skipped.
#
# The versions are fixed, so that every run reads the same files: the corpus of docs/PERFORMANCE.md,
# whose files bench/realmidi.sha256 lists (scripts/bench.sh checks a fetched set against it). A
# version that has left the archive cannot be had; the package is then skipped and the check says so.
set -eu
dest=${1:-build/bench/realmidi}
packages="openttd-openmsx=0.4.2-1 mma=21.09-1 freedink-data=1.08.20190120-2 pianobooster=1.0.0-3"

mkdir -p "$dest"
if [ -n "$(ls -A "$dest" 2>/dev/null)" ]; then
  exit 0
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(
  cd "$scratch"
  for p in $packages; do
    apt-get download "$p" >/dev/null 2>&1 || echo "fetchmidi: could not download $p, skipped" >&2
  done
)
for deb in "$scratch"/*.deb; do
  [ -f "$deb" ] || continue
  name=$(basename "$deb" | sed 's/_.*//')
  mkdir -p "$scratch/x/$name"
  dpkg-deb -x "$deb" "$scratch/x/$name"
  # Flattened names keep files of the same name in different folders apart.
  find "$scratch/x/$name" -type f \( -iname '*.mid' -o -iname '*.midi' -o -iname '*.kar' \) | while read -r f; do
    rel=${f#"$scratch/x/"}
    cp "$f" "$dest/$(echo "$rel" | tr '/ ' '__')"
  done
done
echo "fetchmidi: $(ls "$dest" | wc -l) files in $dest"
