#!/bin/sh
# The release package as a distribution takes it. lintian (where installed) finds no error and no
# warning in it; run as root where apt is, it is installed with apt, every program answers --help and
# --version and does its job with the data under /usr/share, and it purges without a trace. A system that
# has velmora installed already is left as it is. $1: the release build tree with the package.
set -eu
build=$(cd "$1" && pwd)
deb=$(ls "$build"/velmora_*.deb)
version=$(dpkg-deb -f "$deb" Version)

if command -v lintian >/dev/null 2>&1; then
  # Informational tags stay: German words of the interface and the help pages the program opens itself.
  lintian -EviIL +pedantic "$deb" >"$build/lintian.log" 2>&1 || true
  if grep -E '^(E|W):' "$build/lintian.log"; then
    echo "lintian found errors or warnings in $deb (all of it in $build/lintian.log)"
    exit 1
  fi
  echo "lintian: no error and no warning"
else
  echo "lintian is not installed: not checked"
fi

if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null 2>&1; then
  echo "not root or no apt: the installation with apt is not checked"
  exit 0
fi
if dpkg-query -W -f='${Status}' velmora 2>/dev/null | grep -q "installed"; then
  echo "velmora is installed on this system already: the installation with apt is not checked"
  exit 0
fi
purge() { DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=300 velmora >/dev/null 2>&1 || true; }
trap purge EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=300 --no-install-recommends "$(readlink -f "$deb")" >"$build/apt.log" 2>&1 ||
  { cat "$build/apt.log"; echo "apt could not install $deb"; exit 1; }

work=$(mktemp -d)
cd "$work"
for program in outwove inwove prepwove styleinfo playwove velmora; do
  [ "$(command -v "$program")" = "/usr/bin/$program" ] || { echo "$program is not /usr/bin/$program"; exit 1; }
  env -i "/usr/bin/$program" --help | grep -q "^usage: $program" || { echo "$program --help failed"; exit 1; }
  env -i "/usr/bin/$program" --version | grep -qx "$program (velmora) $version" ||
    { echo "$program --version does not say $version"; exit 1; }
done
# The data under /usr/share: the keyboard descriptions, the demo, the initialisation style.
env -i /usr/bin/outwove -midi gm -output v_ /usr/share/velmora/demo.sty 2>/dev/null
env -i /usr/bin/inwove -midi gm -input v_ back.sty 2>/dev/null
cmp -s back.sty /usr/share/velmora/demo.sty || { echo "the installed programs did not round-trip the demo"; exit 1; }
env -i /usr/bin/styleinfo /usr/share/velmora/demo.sty 0 -json | grep -q '"name": "Pop Groove"' ||
  { echo "the installed styleinfo did not report the demo"; exit 1; }
env -i /usr/bin/playwove v_f11.mid -wav f11.wav >/dev/null 2>&1 && [ -s f11.wav ] ||
  { echo "the installed playwove wrote no WAV file"; exit 1; }
files=$(dpkg -L velmora | while read -r path; do [ -d "$path" ] || echo "$path"; done)
cd /
rm -rf "$work"

trap - EXIT
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=300 velmora >"$build/apt.log" 2>&1 ||
  { cat "$build/apt.log"; echo "apt could not purge velmora"; exit 1; }
if dpkg-query -W -f='${Status}' velmora 2>/dev/null | grep -q "installed"; then
  echo "velmora is still installed after purging"
  exit 1
fi
for path in $files; do
  [ ! -e "$path" ] || { echo "left after purging: $path"; exit 1; }
done
[ ! -e /usr/share/velmora ] && [ ! -e /usr/share/doc/velmora ] || { echo "velmora's folders are left after purging"; exit 1; }
echo "installed with apt, every program answers and finds its data, purged without a trace"
