#!/bin/sh
# An installed copy holds velmora beside the converters with its help files, a menu entry that opens
# style files, their MIME type and the icon; the installed program starts from its link in bin/.
# $1: the installed prefix.
set -eu
prefix=$1
data=$(ls -d "$prefix"/lib*/velmora)
for file in velmora velmora.html velmodeu.html init.sty demo.sty krgi3.p; do
  [ -f "$data/$file" ] || { echo "no $file in $data"; exit 1; }
done
[ -L "$prefix/bin/velmora" ] || { echo "no link to velmora in bin"; exit 1; }
desktop="$prefix/share/applications/velmora.desktop"
mime="$prefix/share/mime/packages/velmora.xml"
icon="$prefix/share/icons/hicolor/scalable/apps/velmora.svg"
for file in "$desktop" "$mime" "$icon"; do
  [ -f "$file" ] || { echo "missing $file"; exit 1; }
done
grep -q '^Exec=velmora %f$' "$desktop" || { echo "the menu entry does not open a file"; exit 1; }
grep -q '^MimeType=application/x-korg-i3-style;$' "$desktop" || { echo "the menu entry names no style type"; exit 1; }
grep -q 'type="application/x-korg-i3-style"' "$mime" || { echo "the MIME package lacks the style type"; exit 1; }
grep -q 'pattern="\*.sty"' "$mime" || { echo "the MIME package lacks the .sty pattern"; exit 1; }
[ -f "$prefix/share/man/man1/velmora.1" ] || { echo "no manual page for velmora"; exit 1; }
if command -v desktop-file-validate >/dev/null 2>&1; then desktop-file-validate "$desktop"; fi
env -i QT_QPA_PLATFORM=offscreen "$prefix/bin/velmora" --help | grep -q '^usage: velmora' ||
  { echo "the installed velmora did not start"; exit 1; }
echo "the desktop program is installed"
