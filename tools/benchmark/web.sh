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
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
site=${1:-$repo/build-web/site}
[ -f "$site/index.html" ] || { echo "no site at $site (scripts/web.sh builds it)" >&2; exit 2; }
[ -x /usr/bin/chromium ] || { echo "needs /usr/bin/chromium (tests/web/run.sh installs it)" >&2; exit 2; }
(cd "$repo/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
# The benchmark serves the site itself, compressed as a web host would.
node "$here/web.js" "$(cd "$site" && pwd)"
