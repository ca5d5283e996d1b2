#!/usr/bin/env bash
# Key-to-screen latency of the real game in a window under Xvfb, as a player feels it: on the
# title's difficulty choice, Right and Left are pressed in turn through XTest at random moments,
# and each press is timed from its X key event to the return of the SDL_RenderPresent of the
# first frame whose pixels show the cursor moved (checked at present time by a preloaded shim).
# Prints min / median / p90 / max over the presses, the frame intervals over the same time and
# the game's CPU use. Needs Xvfb, xdotool and the X11 and XTest headers (scripts/deps.sh
# installs them), SDL2's headers and a C compiler.
#
# Run from the build folder: ../tools/benchmark/latency.sh [GAME [PRESSES]]
#   GAME: ./marumichi by default; PRESSES: 200 by default. The median of 40 presses at random
#   moments wanders by about a millisecond from run to run; 200 halve that.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/lib.sh
. "$here/../../scripts/lib.sh"
game=$(realpath "${1:-./marumichi}")
presses=${2:-200}
[ -x "$game" ] || { echo "no game at $game" >&2; exit 2; }
[[ "$presses" =~ ^[0-9]+$ ]] && [ "$presses" -ge 1 ] || { echo "bad PRESSES: $presses" >&2; exit 2; }
tmp=$(mktemp -d)
cleanup() {
    if [ -n "${game_pid:-}" ]; then
        kill "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
    fi
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
# shellcheck disable=SC2046
cc -shared -fPIC -O2 -o "$tmp/latency_shim.so" "$here/latency_shim.c" $(pkg-config --cflags sdl2) -ldl
cc -O2 -o "$tmp/latency_keys" "$here/latency_keys.c" -lX11 -lXtst

start_xvfb "$tmp" || { echo "Xvfb did not start" >&2; exit 1; }

(cd "$(dirname "$game")" &&
    MARUMICHI_PRESENT_LOG="$tmp/presents" LD_PRELOAD="$tmp/latency_shim.so" exec "$game") &
game_pid=$!
window=$(xdotool search --sync --onlyvisible --name '^Marumichi$' | head -n1)
xdotool windowfocus --sync "$window"
wait_until 30 test -s "$tmp/presents" || { echo "the game presented no frame" >&2; exit 1; }
sleep 1
# Past "press any key" to the difficulty choice; then a while for the frame budget to settle.
xdotool keydown --window "$window" z
sleep 0.06
xdotool keyup --window "$window" z
sleep 2
"$tmp/latency_keys" "$tmp/presents" "$game_pid" "$presses"
