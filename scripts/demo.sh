#!/bin/sh
# The main job on the bundled demo data; $1 is a release build tree.
set -eu
build=${1:-build/release}
echo "demo: nothing to run yet"
