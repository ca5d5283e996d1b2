#!/usr/bin/env bash
# Serves SITE_DIR on a free localhost port while COMMAND runs, with the address in MARUMICHI_URL:
# tests/web/with_server.sh SITE_DIR COMMAND [ARGS...]
set -euo pipefail

site=$1
shift
# Port 0: the server takes a free port and says which.
log=$(mktemp)
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$site" >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$log"' EXIT
port=""
for _ in $(seq 100); do
    port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$log" | head -n 1)
    [ -n "$port" ] && break
    sleep 0.1
done
if [ -z "$port" ]; then
    echo "the web server did not start:" >&2
    cat "$log" >&2
    exit 1
fi
MARUMICHI_URL="http://127.0.0.1:$port/" "$@"
