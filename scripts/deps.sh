#!/bin/sh
# Installs the Debian packages the build and the tests need; does nothing when all are present.
# As root it runs apt-get itself, otherwise it prints the exact command to run.
set -eu
packages="g++ make cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev clang-14 libclang-rt-14-dev
midicsv python3-mido openttd-openmsx fluidsynth timgm6mb-soundfont libsmf-dev"

missing=""
for p in $packages; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  case "$status" in
    *"install ok installed"*) ;;
    *) missing="$missing $p" ;;
  esac
done

[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  # shellcheck disable=SC2086
  apt-get install -y -q --no-install-recommends $missing
else
  echo "Missing packages. Run as root:"
  echo "  apt-get install --no-install-recommends$missing"
  exit 1
fi
