#!/bin/sh
# Installs the Debian packages a job needs; does nothing when all are present. $1 names the job:
#   demo   what building the programs (the desktop program with Qt 6) and running the demo needs
#   test   the demo's packages and those of the tests and the fuzz smoke, with the player's libraries, which
#          the demo builds without, and the virtual display the screenshots of the desktop program use
#   bench  the demo's packages and those of the benchmarks
#   package the demo's packages and what the Debian package of all programs is built with
# As root it runs apt-get itself, otherwise it prints the exact command to run.
set -eu
demo="g++ make cmake pkg-config qt6-base-dev"
test="libgtest-dev libgmock-dev clang-14 libclang-rt-14-dev midicsv python3-mido openttd-openmsx fluidsynth
timgm6mb-soundfont libfluidsynth-dev fluid-soundfont-gm librtmidi-dev dpkg-dev file xvfb xauth
lintian appstream desktop-file-utils bash-completion jackd1"
bench="libbenchmark-dev libsmf-dev"
package="libfluidsynth-dev librtmidi-dev dpkg-dev file"

case "${1:-test}" in
  demo) packages="$demo" ;;
  test) packages="$demo $test" ;;
  bench) packages="$demo $bench" ;;
  package) packages="$demo $package" ;;
  *) echo "deps: unknown job ${1}; use demo, test, bench or package" >&2; exit 2 ;;
esac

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
