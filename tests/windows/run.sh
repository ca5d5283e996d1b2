#!/usr/bin/env bash
# The Windows build's tests under wine, in an Xvfb display of their own and a wine prefix inside
# the build folder: the Windows unit tests, the replay traces against the Linux tool's, and the
# game from the zip in a real window. Prints the frames per second the game holds.
# Usage: tests/windows/run.sh BUILD_WINDOWS_FOLDER LIBRARY_PREFIX (scripts/windows.sh --test)
set -uo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BUILD_WINDOWS_FOLDER LIBRARY_PREFIX" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib.sh"
out=$(cd "$1" && pwd)
prefix=$2
native=$out/native
cross=$out/cross
scripts=$root/tests/replay/scripts
work=$out/test
passed=0
failed=0

pass() { echo "PASS $*"; passed=$((passed + 1)); }
fail() { echo "FAIL $*"; failed=$((failed + 1)); }
check() { # DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX=$out/wine WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko: nothing here needs them, and wine would offer to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="

pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

# A display of our own.
start_xvfb "$work" || { echo "Xvfb did not start" >&2; exit 1; }

start=$SECONDS
wineboot -i >"$work/wineboot.log" 2>&1
# No sound card here: without this, wine's ALSA driver would print its failure to every program.
# OpenAL Soft's loopback device, which the replay tool renders through, needs no driver.
wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d '' /f >>"$work/wineboot.log" 2>&1
echo "wine prefix ready in $((SECONDS - start)) s"

# --- Unit tests: the platform layer headless, the wait behind frame pacing, the lock ------------
export WINEPATH="$prefix/bin;/usr/x86_64-w64-mingw32/lib"
(
    cd "$cross" &&
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
            wine windows_tests.exe --gtest_brief=1 2>&1
) | tee "$work/windows_tests.log" | grep -v '^\s*$'
check "Windows unit tests (windows_tests.exe)" grep -q '^\[  PASSED  \]' "$work/windows_tests.log"
check "every Windows unit test ran without failing" \
    bash -c "! grep -q '^\[  FAILED  \]' '$work/windows_tests.log'"

# --- The replay tool: byte-identical traces --------------------------------------------------
# From the unpacked zip, as a player would have it.
rm -rf "$work/zip" && mkdir -p "$work/zip"
zip=$(ls "$out"/marumichi-*-windows-x64.zip | head -n 1)
unzip -q "$zip" -d "$work/zip"
game=$(ls -d "$work"/zip/marumichi-*-windows-x64)
unset WINEPATH

traces=0
for script in "$scripts"/*.txt; do
    base=$(basename "$script" .txt)
    # Shots past the end of a run are refused: short scripts run on, with nothing held, to 2000.
    length=$(awk '{ sub(/#.*/, "") } NF >= 2 { s += $1 } END { print s + 0 }' "$script")
    frames=$((length > 2000 ? length : 2000))
    for random_seed in 1 20260101; do
        linux=$work/trace-$base-$random_seed-linux
        windows=$work/trace-$base-$random_seed-windows
        (cd "$native" && ./marumichi-replay --script "$script" --frames $frames \
            --seed $random_seed --video soft --trace "$linux.jsonl" --shots "$linux-shots" \
            --shot-frames 3,60,400,2000 >"$linux.out" 2>&1)
        echo "exit $?" >>"$linux.out"
        (cd "$game" && wine marumichi-replay.exe --script "$script" --frames $frames \
            --seed $random_seed --video soft --trace "$windows.jsonl" --shots "$windows-shots" \
            --shot-frames 3,60,400,2000 >"$windows.out" 2>&1)
        echo "exit $?" >>"$windows.out"
        sed -i 's/\r$//; s/marumichi-replay\.exe/marumichi-replay/' "$windows.out"
        check "$base, random seed $random_seed: the same exit and messages" \
            cmp -s "$linux.out" "$windows.out"
        if [ -f "$linux.jsonl" ]; then
            traces=$((traces + 1))
            check "$base, random seed $random_seed: byte-identical traces ($(wc -l <"$linux.jsonl") frames)" \
                cmp "$linux.jsonl" "$windows.jsonl"
            same=1
            for shot in "$linux-shots"/*.png; do
                difference=$(compare -metric AE "$shot" "$windows-shots/$(basename "$shot")" \
                    null: 2>&1) || same=0
                [ "$difference" = 0 ] || same=0
            done
            check "$base, random seed $random_seed: the same screenshots, pixel for pixel" \
                test $same -eq 1
        fi
    done
done
check "traces compared" test $traces -gt 0

# --- The game from the zip in a real window -----------------------------------------------------
# The title as the Linux replay tool draws it.
title=$work/trace-press_release-1-linux-shots/frame-00003.png


# True once the window's top band matches the Linux tool's title; the screenshot goes to FILE.
shows_title() { # FILE
    local _
    # Without a window import would wait for a click on one.
    [ -n "${window:-}" ] || return 1
    for _ in $(seq 50); do
        timeout 10 import -window "$window" "$1" 2>/dev/null
        difference=$(compare -metric MAE -crop 480x150+0+0 "$1" "$title" null: 2>&1 |
            sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')
        if [ -n "$difference" ] && awk -v d="$difference" 'BEGIN { exit !(d < 0.03) }'; then
            return 0
        fi
        sleep 0.2
    done
    return 1
}

# True once the game's window shows, or its process has ended (window then empty).
window_or_end() {
    window=$(xdotool search --onlyvisible --name '^Marumichi$' 2>/dev/null | head -n 1)
    [ -n "$window" ] || ended "$game_pid"
}

start_game() { # [FOLDER]: the working directory, the game's own by default
    (cd "${1:-$game}" && exec wine "$game/marumichi.exe") >>"$work/game.log" 2>&1 &
    game_pid=$!
    pids+=("$game_pid")
    window=""
    wait_until 30 window_or_end
    [ -n "$window" ] || return 1
    # The game runs only while its window has the focus, and no window manager gives it here.
    xdotool windowfocus "$window" 2>/dev/null
    return 0
}

check "the game opens a window captioned Marumichi" start_game
if [ -n "${window:-}" ]; then
    geometry=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    check "the window's client area is 480 x 640 ($geometry)" test "$geometry" = 480x640
    # The title picture: the window's pixels against the Linux tool's first frames.
    check "the window shows the title picture" shows_title "$work/window.png"

    second=$(cd "$game" && wine marumichi.exe 2>&1 | tr -d '\r'; echo "exit ${PIPESTATUS[0]}")
    check "a second copy exits with status 255 and says why" \
        test "$second" = "$(printf 'Marumichi: another copy is already running\nexit 255')"
    check "the first copy runs on" kill -0 "$game_pid"
    check "its line goes to the debugger output too" bash -c \
        "cd '$game' && WINEDEBUG=+debugstr wine marumichi.exe 2>&1 | grep -q 'debugstr.*another copy is already running'"

    # A copy that dies without releasing anything leaves no lock behind. Wine may take a moment
    # to see it gone on a busy machine: a copy that still finds it running is tried again, for
    # 30 s in all, which a lock left for good outlasts.
    kill -KILL "$game_pid"
    wait "$game_pid" 2>/dev/null
    start_when_free() { # FOLDER
        local until=$((SECONDS + 30)) seen
        while :; do
            seen=$(grep -c 'another copy is already running' "$work/game.log")
            start_game "$1" && return 0
            ended "$game_pid" && [ $SECONDS -lt $until ] &&
                [ "$(grep -c 'another copy is already running' "$work/game.log")" -gt "$seen" ] ||
                return 1
            sleep 0.5
        done
    }
    # Started from another folder, it finds its pictures beside the executable.
    check "after the first copy is killed, a new copy starts, from another working directory" \
        start_when_free "$work"
    check "started from another folder, it shows the title picture too" \
        shows_title "$work/window-elsewhere.png"
    kill -KILL "$game_pid" 2>/dev/null
    wait "$game_pid" 2>/dev/null
fi

# --- A fatal start-up failure: a box with the sentence, then the end ---------------------------
# The zip unpacked without img/: no folder has the game's pictures.
rm -rf "$work/no-pictures" && cp -r "$game" "$work/no-pictures" && rm -rf "$work/no-pictures/img"
(cd "$work/no-pictures" && exec wine "$work/no-pictures/marumichi.exe") >"$work/no-pictures.log" 2>&1 &
box_pid=$!
pids+=("$box_pid")
box=$(wait_for_window '^Marumichi$' 30)
check "without img/ the game shows a box captioned Marumichi" test -n "$box"
box_text=$(cd "$cross" && WINEPATH="/usr/x86_64-w64-mingw32/lib" wine box_reader.exe Marumichi 2>&1 | tr -d '\r')
echo "$box_text" | sed 's/^/    box: /'
check "the box says which folders were looked in" \
    grep -q '^no folder with img/ and snd/ found; looked in .*no-pictures' <<<"$box_text"
box_status=0
# A bound for a game that hangs, not for a slow machine: wine on a busy one takes seconds.
wait_until 30 ended "$box_pid" || true
kill -0 "$box_pid" 2>/dev/null && kill -KILL "$box_pid"
wait "$box_pid" 2>/dev/null || box_status=$?
check "once the box is closed the game ends with 255 ($box_status)" test "$box_status" -eq 255
check "standard error has the same sentence" \
    grep -q '^Marumichi: no folder with img/ and snd/ found; looked in' "$work/no-pictures.log"

# --- Frames per second (figures, not tests) ----------------------------------------------------
# With SDL's own choice of renderer (Direct3D, here wine's translation to Mesa's software
# OpenGL), and with SDL's software renderer, which shows the pacing alone.
for renderer in default software; do
    sleep 1
    (
        cd "$game" &&
            if [ $renderer = software ]; then export SDL_RENDER_DRIVER=software; fi &&
            WINEPATH="$prefix/bin;/usr/x86_64-w64-mingw32/lib" \
                wine "$cross/frame_rate_benchmark.exe" >"$work/frame_rate-$renderer.txt" \
                2>"$work/frame_rate-$renderer.log"
    ) &
    bench=$!
    pids+=("$bench")
    bench_window=$(wait_for_window '^Marumichi$' 30)
    [ -n "$bench_window" ] && xdotool windowfocus "$bench_window" 2>/dev/null
    wait "$bench"
    echo "frame rate under wine, $renderer renderer: $(tr -d '\r' <"$work/frame_rate-$renderer.txt")"
done

echo "Windows tests: $passed passed, $failed failed"
[ $failed -eq 0 ]
