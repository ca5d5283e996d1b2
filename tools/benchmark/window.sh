#!/usr/bin/env bash
# Frame times of the real game in a window under Xvfb, driven by synthetic key taps from launch
# through the title, an easy run to its finish, the result, back to the title and into a second
# run. Prints launch to first frame, the worst frame interval, the worst interval at each scene
# change and the count of intervals over 25 ms. Needs Xvfb, xdotool and ImageMagick (scripts/deps.sh
# installs them) and a C compiler.
#
# Run from the build folder: ../tools/benchmark/window.sh [GAME]   (GAME: ./marumichi by default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=$(realpath "${1:-./marumichi}")
[ -x "$game" ] || { echo "no game at $game" >&2; exit 2; }
. "$here/present_clock.sh"

now() { date +%s%N; }
marks=()
mark() { marks+=("$1 $(now)"); }
# Held for 60 ms, longer than a frame, so that games which read keys only as a state see them too.
tap() {
    xdotool keydown --window "$window" "$1"
    sleep 0.06
    xdotool keyup --window "$window" "$1"
}
# The colour of the window's pixel at x,y as "r,g,b".
pixel() {
    timeout 5 import -window "$window" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1,\2,\3/p'
}

launch=$(now)
(cd "$(dirname "$game")" &&
    MARUMICHI_PRESENT_LOG="$tmp/presents" LD_PRELOAD="$tmp/present_clock.so" exec "$game") &
game_pid=$!
window=$(wait_for_window '^Marumichi$' 30)
xdotool windowfocus --sync "$window"
while [ ! -s "$tmp/presents" ]; do sleep 0.05; done
sleep 1.5

tap z
sleep 0.5
mark "title to first run"
tap space
# The finish shows the clear colour above the FINISH picture.
sleep 5
for _ in $(seq 600); do [ "$(pixel 240 100)" = "0,0,55" ] && break; sleep 0.5; done
sleep 0.5
mark "finish to result"
tap space
sleep 1.5
mark "result to title"
tap space
sleep 1.5
tap z
sleep 0.5
mark "title to second run"
tap space
sleep 3
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=

# Each change of scene happens within 500 ms of the key that asks for it: the worst interval that
# overlaps that time is its cost.
printf '%s\n' "${marks[@]}" >"$tmp/marks"
sort -n "$tmp/presents" | awk 'NR > 1 { print ($1 - last) / 1e6 } { last = $1 }' | sort -n >"$tmp/sorted"
median=$(awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }' "$tmp/sorted")
p99=$(awk '{ v[NR] = $1 } END { print v[int(NR * 0.99)] }' "$tmp/sorted")
awk -v launch="$launch" -v median="$median" -v p99="$p99" '
    FNR == NR { n = split($0, f, " "); label[NR] = substr($0, 1, length($0) - length(f[n]) - 1);
                at[NR] = f[n]; marks = NR; next }
    { t[++frames] = $1 }
    END {
        printf "launch to first frame      %8.1f ms\n", (t[1] - launch) / 1e6
        worst = 0; over = 0
        for (i = 2; i <= frames; ++i) {
            d = (t[i] - t[i - 1]) / 1e6
            if (d > worst) worst = d
            if (d > 25) over++
        }
        printf "frames                     %8d\n", frames
        printf "median interval            %8.1f ms\n", median
        printf "99th percentile interval   %8.1f ms\n", p99
        printf "worst interval             %8.1f ms\n", worst
        printf "intervals over 25 ms       %8d\n", over
        for (m = 1; m <= marks; ++m) {
            end = at[m] + 500e6
            w = 0
            for (i = 2; i <= frames; ++i) {
                if (t[i] > at[m] && t[i - 1] < end) {
                    d = (t[i] - t[i - 1]) / 1e6
                    if (d > w) w = d
                }
            }
            printf "worst after %-22s %8.1f ms\n", label[m], w
        }
    }' "$tmp/marks" "$tmp/presents"
