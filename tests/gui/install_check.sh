#!/bin/sh
# An installed copy holds velmora beside the converters, its help files in its data folder, a menu entry
# that opens style files, their MIME type, the AppStream entry and the icon in every size; the installed
# program starts.
# $1: the installed prefix.
set -eu
prefix=$1
data="$prefix/share/velmora"
for file in velmora.html velmodeu.html init.sty demo.sty krgi3.p; do
  [ -f "$data/$file" ] || { echo "no $file in $data"; exit 1; }
done
[ -x "$prefix/bin/velmora" ] || { echo "no velmora in bin"; exit 1; }
desktop="$prefix/share/applications/velmora.desktop"
mime="$prefix/share/mime/packages/velmora.xml"
icon="$prefix/share/icons/hicolor/scalable/apps/velmora.svg"
metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml)
for file in "$desktop" "$mime" "$icon" "$metainfo"; do
  [ -f "$file" ] || { echo "missing $file"; exit 1; }
done
grep -q '^Exec=velmora %f$' "$desktop" || { echo "the menu entry does not open a file"; exit 1; }
grep -q '^MimeType=application/x-korg-i3-style;$' "$desktop" || { echo "the menu entry names no style type"; exit 1; }
grep -q 'type="application/x-korg-i3-style"' "$mime" || { echo "the MIME package lacks the style type"; exit 1; }
grep -q 'pattern="\*.sty"' "$mime" || { echo "the MIME package lacks the .sty pattern"; exit 1; }
for size in 16 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/velmora.png"
  file "$png" | grep -q "PNG image data, $size x $size" || { echo "no ${size}x${size} icon: $(file "$png")"; exit 1; }
done
grep -q '<mediatype>application/x-korg-i3-style</mediatype>' "$metainfo" || { echo "the AppStream entry names no style type"; exit 1; }
grep -q '<screenshot type="default">' "$metainfo" || { echo "the AppStream entry has no screenshot"; exit 1; }
[ -f "$prefix/share/man/man1/velmora.1.gz" ] || { echo "no manual page for velmora"; exit 1; }
# The validators of the desktop, where they are installed; a warning counts as a failure.
if command -v desktop-file-validate >/dev/null 2>&1; then
  out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || { echo "desktop-file-validate: $out"; exit 1; }
fi
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net --pedantic "$metainfo" || { echo "appstreamcli found faults in $metainfo"; exit 1; }
fi
env -i QT_QPA_PLATFORM=offscreen "$prefix/bin/velmora" --help | grep -q '^usage: velmora' ||
  { echo "the installed velmora did not start"; exit 1; }
# Answered without any display.
env -i "$prefix/bin/velmora" --version | grep -q '^velmora (velmora) [0-9]' || { echo "velmora --version failed"; exit 1; }
echo "the desktop program is installed"
