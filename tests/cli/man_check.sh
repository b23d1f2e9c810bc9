#!/bin/sh
# Each manual page reads without a warning. $1: groff, $2: the folder of the pages.
set -eu
groff=$1 pages=$2
status=0
for page in "$pages"/*.1; do
  warnings=$("$groff" -man -ww -z "$page" 2>&1 || echo "groff failed")
  if [ -n "$warnings" ]; then
    echo "$page: $warnings"
    status=1
  fi
done
exit $status
