#!/usr/bin/env bash
# Time from launch to the first frame shown, for one or more builds of the game side by side:
# each is started ROUNDS times (default 3), in turn, in a window under Xvfb, and the time from
# its launch to its first present is printed, with the lowest and highest per game. Needs Xvfb
# and a C compiler (scripts/deps.sh installs them).
#
# Run from anywhere: tools/benchmark/first_frame.sh [--rounds N] GAME [GAME...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rounds=3
if [ "${1:-}" = --rounds ]; then
    rounds=${2:-}
    shift 2 || true
fi
[[ $rounds =~ ^[1-9][0-9]*$ ]] && [ $# -ge 1 ] ||
    { echo "usage: $0 [--rounds N] GAME [GAME...]" >&2; exit 2; }
games=()
for game in "$@"; do
    [ -x "$game" ] || { echo "no game at $game" >&2; exit 2; }
    games+=("$(realpath "$game")")
done
. "$here/present_clock.sh"

for round in $(seq "$rounds"); do
    for i in "${!games[@]}"; do
        rm -f "$tmp/presents"
        launch=$(date +%s%N)
        (cd "$(dirname "${games[i]}")" && ALSOFT_DRIVERS=null MARUMICHI_PRESENT_LOG="$tmp/presents" \
            LD_PRELOAD="$tmp/present_clock.so" exec "${games[i]}" 2>/dev/null) &
        game_pid=$!
        wait_until 10 test -s "$tmp/presents" || true
        first=$(head -n 1 "$tmp/presents" 2>/dev/null || echo "$launch")
        first=${first%% *}  # the time; the frame thread's figures follow it
        kill "$game_pid" && wait "$game_pid" 2>/dev/null || true
        game_pid=
        echo "$i $(((first - launch) / 1000000))" >>"$tmp/times"
        printf 'round %d  %-60s %6d ms\n' "$round" "${games[i]}" $(((first - launch) / 1000000))
        sleep 0.5
    done
done
for i in "${!games[@]}"; do
    awk -v i="$i" -v game="${games[i]}" '$1 == i { n++; t = $2; lo = (n == 1 || t < lo) ? t : lo;
        hi = (n == 1 || t > hi) ? t : hi } END { printf "%-60s %6d to %d ms\n", game, lo, hi }' \
        "$tmp/times"
done
