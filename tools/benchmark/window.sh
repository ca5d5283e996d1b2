#!/usr/bin/env bash
# Frame times of the real game in a window under Xvfb, driven by synthetic key taps from launch
# through the title, an easy run to its finish, the result, back to the title and through a
# second run's countdown; DRIVES times (default 1) for each GAME, the games in turn, so that
# builds compared side by side share the machine's load. Per drive it prints launch to first
# frame, the count of intervals over 25 ms, the load average at the drive's start and the worst
# frame interval at each scene change (title to countdown, countdown to driving, finish to result,
# result to title; the first two twice a drive) and anywhere, then per game and change the worst
# of every drive and of all drives. Beside each interval it gives the game's own work there (the
# CPU time its frame thread took) and how long that thread waited for a CPU: on a busy machine an
# interval is long also when the game did little. Sound goes to OpenAL's null device, which
# mixes as a sound card's would. Needs Xvfb, xdotool and ImageMagick (scripts/deps.sh installs
# them) and a C compiler.
#
# Run from the build folder: ../tools/benchmark/window.sh [-n DRIVES] [GAME...]
#   GAME: ./marumichi by default.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
drives=1
if [ "${1:-}" = -n ]; then
    drives=${2:-}
    shift 2 || true
fi
[[ $drives =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [-n DRIVES] [GAME...]" >&2; exit 2; }
[ $# -ge 1 ] || set -- ./marumichi
games=()
for game in "$@"; do
    [ -x "$game" ] || { echo "no game at $game" >&2; exit 2; }
    games+=("$(realpath "$game")")
done
. "$here/present_clock.sh"

now() { date +%s%N; }
# Held for 60 ms, longer than a frame, so that games which read keys only as a state see them too.
# With a LABEL, the press asks for that change of scene: marked from just before the press, and
# from when the X server has it for a change LATER frames after (a busy machine can take a while
# to start xdotool).
tap() { # KEY [LABEL [LATER FRAMES]]
    [ $# -lt 2 ] || mark key "$2"
    xdotool keydown --window "$window" "$1"
    [ $# -lt 4 ] || mark "frames:$4" "$3"
    sleep 0.06
    xdotool keyup --window "$window" "$1"
}
# The colour of the window's pixel at x,y as "r,g,b".
pixel() {
    timeout 5 import -window "$window" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1,\2,\3/p'
}

# One drive of the game at $1 into $2.presents and $2.marks; a mark is "KIND LABEL TIME": a
# change asked for by a key at TIME ("key"), or one that comes a number of frames after the
# change at TIME ("frames:N").
drive() { # GAME PREFIX
    local out=$2 _
    : >"$out.marks"
    mark() { echo "$1 $2 $(now)" >>"$out.marks"; }
    echo "$(now) $(cut -d' ' -f1 /proc/loadavg)" >"$out.start"
    (cd "$(dirname "$1")" && ALSOFT_DRIVERS=null MARUMICHI_PRESENT_LOG="$out.presents" \
        LD_PRELOAD="$tmp/present_clock.so" exec "$1" 2>/dev/null) &
    game_pid=$!
    window=$(wait_for_window '^Marumichi$' 30)
    xdotool windowfocus --sync "$window"
    wait_until 30 test -s "$out.presents" || { echo "the game presented no frame" >&2; exit 1; }
    sleep 1.5
    tap z
    sleep 0.5
    # The countdown is 240 frames; the run's first frame comes two after the key is read.
    tap space title-countdown countdown-driving 242
    # The finish shows the clear colour above the FINISH picture.
    sleep 5
    for _ in $(seq 600); do [ "$(pixel 240 100)" = "0,0,55" ] && break; sleep 0.5; done
    sleep 0.5
    tap space finish-result
    sleep 1.5
    tap space result-title
    sleep 1.5
    tap z
    sleep 0.5
    tap space title-countdown countdown-driving 242
    sleep 7
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null || true
    game_pid=
}

# A change costs the worst interval in the 500 ms from its key, or, for one counted in frames,
# in the 40 frames from a little before its frame; the game's own work there is the most CPU
# time its frame thread took in one of those intervals. Prints "LABEL WORST FRAME WORK WORKED
# WAITED" per mark (the last two: the frame thread's CPU time in the worst interval, and its time
# waiting for a CPU), then the same for "all" (the whole drive), "first FIRST-FRAME-MS" and
# "over COUNT".
measure() { # PREFIX
    sort -n "$1.presents" | awk -v start="$(cut -d' ' -f1 "$1.start")" '
        FILENAME ~ /marks$/ { kind[++marks] = $1; label[marks] = $2; at[marks] = $3; next }
        { t[++frames] = $1; c[frames] = $2; q[frames] = $3 }
        function worst(name, first, last, key, from, to,   i, d, w, wAt, work) {
            w = 0; wAt = 0; work = 0
            for (i = first; i <= last; ++i) {
                if (key && !(t[i] > from && t[i - 1] < to)) continue
                d = (t[i] - t[i - 1]) / 1e6
                if (d > w) { w = d; wAt = i }
                if ((c[i] - c[i - 1]) / 1e6 > work) work = (c[i] - c[i - 1]) / 1e6
            }
            if (wAt > 0) printf "%s %.1f %d %.1f %.1f %.1f\n", name, w, wAt - 1, work,
                (c[wAt] - c[wAt - 1]) / 1e6, (q[wAt] - q[wAt - 1]) / 1e6
        }
        END {
            over = 0
            for (i = 2; i <= frames; ++i) if ((t[i] - t[i - 1]) / 1e6 > 25) over++
            for (m = 1; m <= marks; ++m) {
                if (kind[m] == "key") {
                    worst(label[m], 2, frames, 1, at[m], at[m] + 500e6)
                    continue
                }
                split(kind[m], f, ":")
                for (i = 1; i <= frames && t[i] <= at[m]; ++i) {}
                worst(label[m], (i + f[2] - 7 < 2 ? 2 : i + f[2] - 7),
                      (i + f[2] + 33 > frames ? frames : i + f[2] + 33), 0)
            }
            worst("all", 2, frames, 0)
            printf "first %.1f\nover %d\n", (t[1] - start) / 1e6, over
        }' "$1.marks" -
}

# The changes in the order a drive makes them, with their names in the tables.
changes=(title-countdown countdown-driving finish-result result-title all)
declare -A names=([title-countdown]="title to countdown" [countdown-driving]="countdown to driving"
    [finish-result]="finish to result" [result-title]="result to title" [all]="anywhere")
for d in $(seq "$drives"); do
    for g in "${!games[@]}"; do
        prefix="$tmp/g$g-d$d"
        drive "${games[g]}" "$prefix"
        measure "$prefix" >"$prefix.figures"
        printf 'drive %d of %s (load %s)\n' "$d" "${games[g]}" "$(cut -d' ' -f2 "$prefix.start")"
        while read -r what value frame work worked waited; do
            case $what in
                first) printf '  launch to first frame  %7.1f ms\n' "$value" ;;
                over) printf '  intervals over 25 ms   %7d\n' "$value" ;;
                *) printf '  worst %-20s %6.1f ms (frame %d: worked %.1f, waited for a CPU %.1f);' \
                    "${names[$what]}" "$value" "$frame" "$worked" "$waited"
                   printf ' most work in a frame there %.1f ms\n' "$work" ;;
            esac
        done <"$prefix.figures"
        sleep 1
    done
done

# Per game and change, a column per drive and one for all drives: the worst interval, and the
# most CPU time the game's frame thread took in a frame there (a change made twice in a drive
# counts its worse; "-" where a drive has no frames for it).
table() { # GAME FIELD TITLE
    local g=$1 field=$2 change d
    echo
    echo "${games[g]}: $3"
    printf '  %-22s' ""
    for d in $(seq "$drives"); do printf ' %7s' "drive $d"; done
    printf ' %7s\n  %-22s' "all" "load at start"
    for d in $(seq "$drives"); do printf ' %7s' "$(cut -d' ' -f2 "$tmp/g$g-d$d.start")"; done
    echo
    for change in "${changes[@]}"; do
        printf '  %-22s' "${names[$change]}"
        for d in $(seq "$drives") all; do
            if [ "$d" = all ]; then cat "$tmp/g$g"-d*.figures; else cat "$tmp/g$g-d$d.figures"; fi |
                awk -v c="$change" -v f="$field" '$1 == c && $f >= w { w = $f; seen = 1 }
                    END { if (seen) printf " %7.1f", w; else printf " %7s", "-" }'
        done
        echo
    done
}
for g in "${!games[@]}"; do
    table "$g" 2 "worst interval (ms) at each scene change"
    table "$g" 4 "most CPU time (ms) the game's frame thread took in one frame at each scene change"
done
