#!/usr/bin/env bash
# package_test.sh BUILD_DIR CPACK VERSION
# Builds the .deb with cpack into a scratch folder (nothing is installed on this machine),
# unpacks it with dpkg-deb, checks the files with the Debian tools, then starts the unpacked game
# under Xvfb from a folder without img/: its window must show the title picture.
set -euo pipefail
. "$(dirname "$0")/../../scripts/lib.sh"
build=$1
cpack=$2
version=$3
scratch=$build/package-test
problems=0

fail() {
    echo "FAIL: $*"
    problems=$((problems + 1))
}
# The screenshot must match the title picture above its blinking prompt.
band=480x400+0+0

for tool in dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli gzip Xvfb xdotool \
    import compare convert identify timeout; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is not installed (scripts/deps.sh installs it)"
        exit 1
    fi
done

rm -rf "$scratch"
mkdir -p "$scratch/out" "$scratch/root"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$scratch/out/marumichi_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$scratch/out"; echo "FAIL: no $(basename "$deb")"; exit 1; }
dpkg-deb -x "$deb" "$scratch/root"
root=$scratch/root
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"

# ---- The control fields ----
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in fonts-ipafont-gothic libc6 libsdl2-2.0-0 libopenal1 libsndfile1; do
    [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] ||
        fail "Depends lacks $package"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"

# ---- The files, in the Debian games layout ----
for f in usr/games/marumichi usr/share/games/marumichi/img/title/title.png \
    usr/share/games/marumichi/snd usr/share/applications/marumichi.desktop \
    usr/share/metainfo/invalid.marumichi.Marumichi.metainfo.xml usr/share/man/man6/marumichi.6.gz \
    usr/share/doc/marumichi/copyright usr/share/doc/marumichi/changelog.gz; do
    [ -e "$root/$f" ] || fail "$f is missing"
done
[ -x "$root/usr/games/marumichi" ] || fail "the game is not executable"
for size in 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/marumichi.png
    [ -f "$icon" ] || fail "no ${size} px icon"
done
for icon in "$root"/usr/share/icons/hicolor/*/apps/*.png; do
    folder=$(basename "$(dirname "$(dirname "$icon")")")
    actual=$(identify -format '%wx%h' "$icon")
    [ "$actual" = "$folder" ] || fail "${icon#"$root"/} is $actual"
done

# ---- The Debian tools ----
desktop-file-validate "$root/usr/share/applications/marumichi.desktop" ||
    fail "desktop-file-validate"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli"
lintian_status=0
lintian --fail-on error --display-info "$deb" >"$scratch/lintian.log" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$scratch/lintian.log" || true
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors"

# ---- The options ----
[ "$("$root/usr/games/marumichi" --version)" = "marumichi $version" ] || fail "--version"
"$root/usr/games/marumichi" --help | head -1 | grep -q '^Usage: marumichi' || fail "--help"

# ---- The game in a window, on a display of its own (one copy runs per display) ----
xvfb_pid=""
game=""
cleanup() {
    for pid in $game $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}
trap cleanup EXIT
start_xvfb "$scratch" || { echo "FAIL: Xvfb did not start"; exit 1; }
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
convert "$root/usr/share/games/marumichi/img/title/title.png" -background black -flatten \
    -crop "$band" +repage "$scratch/want.png"

# Starts the game from the scratch folder (no img/ there) with an argument it must ignore, waits
# for its window and for the title, then closes it. $1 the program, $2 a name for its files.
run_game() {
    (cd "$scratch" && exec "$1" --ignored-argument 2>"$scratch/$2.err") &
    game=$!
    local window
    window=$(wait_for_window '^Marumichi$' 15) || true
    if [ -z "$window" ]; then
        fail "$2: no window named Marumichi"
        kill "$game" 2>/dev/null || true
        wait "$game" || true
        game=""
        return
    fi
    local difference=1
    for _ in $(seq 50); do
        if timeout 10 import -window "$window" -depth 8 "$scratch/$2.png" 2>/dev/null; then
            convert "$scratch/$2.png" -crop "$band" +repage "$scratch/$2-band.png"
            # compare exits 1 when the pictures differ at all.
            difference=$(compare -metric MAE "$scratch/$2-band.png" "$scratch/want.png" null: 2>&1 |
                sed -n 's/.*(\(.*\)).*/\1/p') || true
            if awk "BEGIN { exit !(${difference:-1} < 0.02) }"; then
                break
            fi
        fi
        sleep 0.2
    done
    echo "$2: difference from the title picture $difference"
    awk "BEGIN { exit !(${difference:-1} < 0.02) }" || fail "$2: the window does not show the title"
    kill "$game"
    wait "$game" || true
    game=""
}

run_game "$root/usr/games/marumichi" unpacked
# No sound card here (ALSOFT_DRIVERS=null): the game says so in one line, and nothing else.
if grep -v '^Marumichi: no sound device; the game plays on without sound$' "$scratch/unpacked.err"; then
    fail "unpacked: errors"
fi

# The build folder's game, started from elsewhere, finds the files beside itself.
run_game "$build/marumichi" build-folder

# A lone copy of the game finds no files: it says where it looked, in one line on standard error
# and in a box captioned Marumichi, and ends with 255 once the box is closed.
mkdir -p "$scratch/lone"
cp "$root/usr/games/marumichi" "$scratch/lone/"
(cd "$scratch" && exec "$scratch/lone/marumichi" 2>"$scratch/lone.err") &
game=$!
box=$(wait_for_box Marumichi 15) || fail "lone: no box"
[ -n "$box" ] && xdotool key --window "$box" Return
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
status=0
kill -0 "$game" 2>/dev/null && { fail "lone: the box did not close"; kill "$game"; }
wait "$game" || status=$?
game=""
[ "$status" -eq 255 ] || fail "lone: ended with $status, not 255"
cat "$scratch/lone.err"
[ "$(wc -l <"$scratch/lone.err")" -eq 1 ] || fail "lone: not one line"
[ "$(grep -c 'looked in' "$scratch/lone.err")" -eq 1 ] || fail "lone: no one line on the search"
head -1 "$scratch/lone.err" >"$scratch/lone-first.err"
for folder in "$scratch" "$scratch/share/games/marumichi" "$scratch/lone"; do
    grep -qF "$(realpath -m "$folder")" "$scratch/lone-first.err" ||
        fail "lone: the first line does not name $folder"
done

echo "package test: ${problems} problems"
[ "$problems" -eq 0 ]
