#!/usr/bin/env bash
# Figures for the web build in headless Chromium (SwiftShader's WebGL, so CPU-bound), served from
# localhost with gzip as a web host would: the bytes of a first visit on the wire per file, the
# time from navigation to the first game frame (cold on localhost, cold over an emulated 4 Mbit/s
# line, warm from the service worker), game and animation frames per second, and the CPU time per
# second of the browser's processes, at 60 Hz and with the frame-rate limit lifted. Not a test: it
# prints, it does not judge.
#
# tools/benchmark/web.sh [SITE_DIR]   (SITE_DIR: build-web/site by default, made by scripts/web.sh)
set -euo pipefail
. "$(dirname "$0")/web_site.sh"
# The benchmark serves the site itself, compressed as a web host would.
node "$here/web.js" "$site"
