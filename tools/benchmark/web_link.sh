#!/usr/bin/env bash
# A first visit to the web build over a poor link: the time from navigation to the title and to a
# run, over an emulated 4 Mbit/s, 20 ms line that cuts the connection once half way through each
# of the two packs, beside the same line uncut, and the bytes each pack moved. Not a test: it
# prints, it does not judge.
#
# tools/benchmark/web_link.sh [SITE_DIR]
# (SITE_DIR: build-web/site by default, made by scripts/web.sh)
set -euo pipefail
. "$(dirname "$0")/web_site.sh"
node "$here/web_link.js" "$site"
