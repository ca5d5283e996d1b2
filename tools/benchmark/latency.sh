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

exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 800x800x24 -nolisten tcp 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$tmp/display")"

(cd "$(dirname "$game")" &&
    MARUMICHI_PRESENT_LOG="$tmp/presents" LD_PRELOAD="$tmp/latency_shim.so" exec "$game") &
game_pid=$!
window=$(xdotool search --sync --onlyvisible --name '^Marumichi$' | head -n1)
xdotool windowfocus --sync "$window"
while [ ! -s "$tmp/presents" ]; do sleep 0.05; done
sleep 1
# Past "press any key" to the difficulty choice; then a while for the frame budget to settle.
xdotool keydown --window "$window" z
sleep 0.06
xdotool keyup --window "$window" z
sleep 2
"$tmp/latency_keys" "$tmp/presents" "$game_pid" "$presses"
