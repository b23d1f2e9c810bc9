#!/bin/sh
# Installs the whole build tree into a fresh prefix, once for every check of an installed copy.
# $1: cmake, $2: build tree, $3: the prefix.
set -eu
cmake=$1 build=$2 prefix=$3
rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
