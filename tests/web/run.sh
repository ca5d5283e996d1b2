#!/usr/bin/env bash
# Tests the web build in headless Chromium, then its main paths in Firefox and WebKitGTK
# (engines.sh): tests/web/run.sh SITE_DIR [NATIVE_BUILD_DIR]
# SITE_DIR is what scripts/web.sh builds (build-web/site); the native build (default build/, made
# here when it lacks them) gives the replay tool for Linux's frames and the pictures.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
if [ $# -lt 1 ] || [ $# -gt 2 ] || [ ! -f "$1/index.html" ]; then
    echo "usage: tests/web/run.sh SITE_DIR [NATIVE_BUILD_DIR] (SITE_DIR holds index.html)" >&2
    exit 2
fi
site=$(cd "$1" && pwd)
native=${2:-$repo/build}

# shellcheck source=scripts/lib.sh
. "$repo/scripts/lib.sh"
install_missing chromium
# Any npm will do (this machine's may come with its own node); else Debian's.
command -v npm >/dev/null || install_missing npm
if [ ! -x "$native/marumichi-replay" ] || [ ! -f "$native/img/main/showa.png" ]; then
    cmake -S "$repo" -B "$native" >/dev/null
    cmake --build "$native" -j"$cores" --target marumichi-replay marumichi_assets
fi
(cd "$here" && npm ci --no-audit --no-fund --loglevel=error)

status=0
MARUMICHI_SITE=$site "$here/with_server.sh" "$site" node "$here/suite.js" "$native" || status=1
node "$here/hosts.js" "$site" chromium || status=1
"$here/engines.sh" "$site" "$native" || status=1
exit $status
