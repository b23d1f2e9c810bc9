#!/bin/sh
# The Debian package of this build: made with cpack, installed with dpkg into a root of its own (the
# system's packages stay as they are), used there, and purged again without a trace. It depends on the
# libraries its programs use. $1: cpack, $2: build tree, $3: scratch folder.
set -eu
cpack=$1 build=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch/pkg" "$scratch/work"
"$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; echo "cpack failed"; exit 1; }
deb=$(ls "$scratch"/pkg/velmora_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
# The size it claims is the size of its files (in KiB, each file rounded up, as dpkg counts).
claimed=$(dpkg-deb -f "$deb" Installed-Size)
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { total += int(($3 + 1023) / 1024) } END { print total }')
[ "$claimed" -ge "$files" ] && [ "$claimed" -le $((files + files / 10 + 16)) ] ||
  { echo "Installed-Size is $claimed KiB for $files KiB of files"; exit 1; }
case "$(dpkg-deb -f "$deb" Recommends)" in
  *qt6-translations-l10n*) ;; *) echo "Qt's translations are not recommended"; exit 1 ;;
esac
if [ -e "$build/bin/playwove" ]; then
  case "$depends" in *libfluidsynth*) ;; *) echo "no FluidSynth among the dependencies: $depends"; exit 1 ;; esac
fi
if [ -e "$build/bin/velmora" ]; then
  case "$depends" in *libqt6widgets*) ;; *) echo "no Qt among the dependencies: $depends"; exit 1 ;; esac
fi

root="$scratch/root"
admin="$root/var/lib/dpkg"
mkdir -p "$admin/updates" "$admin/info" "$root/var/log"
: >"$admin/status"
: >"$admin/available"
dpkg_root() {
  dpkg --root="$root" --admindir="$admin" --log="$root/var/log/dpkg.log" --force-not-root --force-depends \
    --force-script-chrootless "$@" >>"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; echo "dpkg $* failed"; exit 1; }
}
dpkg_root -i "$deb"

data="$root/usr/share/velmora"
programs="outwove inwove prepwove styleinfo"
[ -e "$build/bin/playwove" ] && programs="$programs playwove"
[ -e "$build/bin/velmora" ] && programs="$programs velmora"
version=$(dpkg-deb -f "$deb" Version)
cd "$scratch/work"
for program in $programs; do
  [ -x "$root/usr/bin/$program" ] || { echo "$program is not installed"; exit 1; }
  gzip -dc "$root/usr/share/man/man1/$program.1.gz" | grep -m1 "^\.TH" | grep -q "\"velmora $version\"" ||
    { echo "no manual page of version $version for $program"; exit 1; }
  # Every program answers the two standard options on the standard output, with the package's version.
  env -i "$root/usr/bin/$program" --help >help.txt 2>&1 && grep -q "^usage: $program" help.txt ||
    { echo "$program --help failed:"; cat help.txt; exit 1; }
  env -i "$root/usr/bin/$program" --version >version.txt 2>&1 && grep -qx "$program (velmora) $version" version.txt ||
    { echo "$program --version does not say $version:"; cat version.txt; exit 1; }
done
for file in init.sty demo.sty krgi3.p krggm.p styleinfo.schema.json; do
  [ -f "$data/$file" ] || { echo "$file is not installed"; exit 1; }
done
for file in copyright changelog.gz README.md; do
  [ -f "$root/usr/share/doc/velmora/$file" ] || { echo "no $file in the documentation"; exit 1; }
done
[ ! -e "$root/usr/lib/velmora" ] || { echo "something is still installed in /usr/lib/velmora"; exit 1; }
if [ -e "$build/bin/velmora" ]; then
  for file in usr/bin/velmora usr/share/applications/velmora.desktop usr/share/mime/packages/velmora.xml; do
    [ -e "$root/$file" ] || { echo "$file is not installed"; exit 1; }
  done
  ls "$root"/usr/share/icons/hicolor/*/apps/velmora.* >/dev/null 2>&1 || { echo "no icon is installed"; exit 1; }
fi
# The installed programs find their data in /usr/share/velmora and do the main job.
cd "$scratch/work"
env -i "$root/usr/bin/outwove" -output v_ "$data/demo.sty" 2>/dev/null
env -i "$root/usr/bin/inwove" -input v_ back.sty 2>/dev/null
cmp -s back.sty "$data/demo.sty" || { echo "the installed programs did not round-trip the demo"; exit 1; }
cd "$scratch"

dpkg_root --purge velmora
left=$(find "$root" -path "$admin" -prune -o -path "$root/var/log" -prune -o ! -type d -print)
[ -z "$left" ] || { echo "left after purging: $left"; exit 1; }
echo "the package installs, works and purges cleanly"
