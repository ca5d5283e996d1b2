#!/usr/bin/env bash
# Input latency of the web build in headless Chromium: during a run, 100 key presses at random
# moments, each timed from the key event's time stamp to the game frame that read it and to the
# one that drew the bus's move. Not a test: it prints, it does not judge.
#
# tools/benchmark/web_latency.sh [SITE_DIR]   (SITE_DIR: build-web/site by default, made by
# scripts/web.sh; MARUMICHI_PRESSES=N sends N presses instead)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
site=${1:-$repo/build-web/site}
[ -f "$site/index.html" ] || { echo "no site at $site (scripts/web.sh builds it)" >&2; exit 2; }
[ -x /usr/bin/chromium ] || { echo "needs /usr/bin/chromium (tests/web/run.sh installs it)" >&2; exit 2; }
(cd "$repo/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
node "$here/web_latency.js" "$(cd "$site" && pwd)"
