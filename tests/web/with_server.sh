#!/usr/bin/env bash
# Serves SITE_DIR on a free localhost port while COMMAND runs, with the address in MARUMICHI_URL:
# tests/web/with_server.sh SITE_DIR COMMAND [ARGS...]
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/../../scripts/lib.sh"

site=$1
shift
# Port 0: the server takes a free port and says which.
log=$(mktemp)
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$site" >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$log"' EXIT
if ! wait_until 10 grep -q ' port [0-9]* ' "$log"; then
    echo "the web server did not start:" >&2
    cat "$log" >&2
    exit 1
fi
port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$log" | head -n 1)
MARUMICHI_URL="http://127.0.0.1:$port/" "$@"
