#!/usr/bin/env bash
# Input latency of the web build in headless Chromium: during a run, 100 key presses at random
# moments, each timed from the key event's time stamp to the game frame that read it and to the
# one that drew the bus's move. Not a test: it prints, it does not judge.
#
# tools/benchmark/web_latency.sh [SITE_DIR]   (SITE_DIR: build-web/site by default, made by
# scripts/web.sh; MARUMICHI_PRESSES=N sends N presses instead)
set -euo pipefail
. "$(dirname "$0")/web_site.sh"
node "$here/web_latency.js" "$site"
