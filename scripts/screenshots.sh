#!/bin/sh
# Pictures of the desktop program's windows for the documentation. $1: a build tree that has
# velmora_screenshots, $2: the folder for the PNG files. Under a virtual X display when xvfb-run is
# there (the main window and its open menu as a screen shows them), else offscreen.
set -eu
build=$1 out=$2
program="$build/bin/velmora_screenshots"
mkdir -p "$out"
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb "$program" "$out"
else
  QT_QPA_PLATFORM=offscreen "$program" "$out"
fi
