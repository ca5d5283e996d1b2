#!/usr/bin/env bash
# Prints the time, in seconds since 1970, that the packages write wherever they hold a date, so
# that two builds of one commit are the same bytes: SOURCE_DATE_EPOCH when set, else the last
# commit's date in a clone, else (an unpacked source tarball) the newest changelog entry's date.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
elif [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$PWD" ]; then
    git log -1 --format=%ct
else
    LC_ALL=C date -u -d "$(sed -n 's/^ -- .*>  //p' packaging/changelog | head -1)" +%s
fi
