#!/usr/bin/env bash
# package_test.sh BUILD_DIR CPACK VERSION SOURCE_DIR
# Builds the .deb with cpack into a scratch folder (nothing is installed on this machine), then
# again under another umask into another folder: the two must hold the same bytes. Unpacks it with
# dpkg-deb, checks the files with the Debian tools, then starts the unpacked game under Xvfb from
# a folder without img/: its window must show the title picture.
set -euo pipefail
. "$(dirname "$0")/../../scripts/lib.sh"
build=$1
cpack=$2
version=$3
source=$4
scratch=$build/package-test
problems=0

fail() {
    echo "FAIL: $*"
    problems=$((problems + 1))
}
# The screenshot must match the title picture above its blinking prompt.
band=480x400+0+0

for tool in dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli gzip Xvfb xdotool xlsfonts \
    import compare convert identify timeout; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is not installed (scripts/deps.sh installs it)"
        exit 1
    fi
done

rm -rf "$scratch"
mkdir -p "$scratch/root"
# Any fixed date will do: the package must hold no other.
export SOURCE_DATE_EPOCH=1797379200
deb_name=marumichi_${version}_$(dpkg --print-architecture).deb
pack() {
    (umask "$2" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/$1") \
        >"$scratch/$1.log" 2>&1 || { cat "$scratch/$1.log"; echo "FAIL: cpack"; exit 1; }
    [ -f "$scratch/$1/$deb_name" ] || { ls "$scratch/$1"; echo "FAIL: no $deb_name"; exit 1; }
}
pack out 022
pack out-again 077
deb=$scratch/out/$deb_name
# The .deb's own members take the umask (scripts/package.sh sets 022, as dpkg-buildpackage does);
# what they hold must not.
for part in --ctrl-tarfile --fsys-tarfile; do
    if ! cmp <(dpkg-deb "$part" "$deb") <(dpkg-deb "$part" "$scratch/out-again/$deb_name"); then
        diff <(dpkg-deb "$part" "$deb" | tar -tv) \
            <(dpkg-deb "$part" "$scratch/out-again/$deb_name" | tar -tv) || true
        fail "two packs of one build differ ($part)"
    fi
done
dpkg-deb -x "$deb" "$scratch/root"
root=$scratch/root
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"

# Neither the build's folders nor the user's home may show in what is shipped.
for path in "$(realpath "$build")" "$(realpath "$source")" "$HOME"; do
    [ ${#path} -gt 1 ] || continue
    found=$(grep -rlaF "$path" "$root" || true)
    [ -z "$found" ] || fail "$path is written in ${found//$'\n'/, }"
done

# ---- The control fields ----
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in fonts-ipafont-gothic libc6 libsdl2-2.0-0 libopenal1 libvorbisfile3 libmpg123-0; do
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
main_xvfb=""
game=""
cleanup() {
    for pid in $game $main_xvfb ${box_xvfb:-}; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}
trap cleanup EXIT
start_xvfb "$scratch" || { echo "FAIL: Xvfb did not start"; exit 1; }
main_xvfb=$xvfb_pid
main_display=$DISPLAY
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
convert "$root/usr/share/games/marumichi/img/title/title.png" -background black -flatten \
    -crop "$band" +repage "$scratch/want.png"

# Starts the game from the scratch folder (no img/ there), or from the folder $3, with an
# argument it must ignore, waits for its window and for the title, then closes it. $1 the
# program, $2 a name for its files.
run_game() {
    (cd "${3:-$scratch}" && exec "$1" --ignored-argument 2>"$scratch/$2.err") &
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

# Files planted where the game is started from (another user's /tmp, say) are not taken.
mkdir -p "$scratch/planted/img/title" "$scratch/planted/snd"
convert -size 480x640 xc:red "$scratch/planted/img/title/title.png"
run_game "$root/usr/games/marumichi" planted "$scratch/planted"
if grep -v '^Marumichi: no sound device; the game plays on without sound$' "$scratch/planted.err"; then
    fail "planted: errors"
fi

# A lone copy of the game finds no files: it says where it looked, in one line on standard error
# and in a box captioned Marumichi, and ends with 255 once the box is closed. The box must show on
# an X server that has only what the package brings with it (its Depends and Recommends, as apt
# installs them): its own built-in fonts, the X core fonts of those packages, and zenity only if
# one of them is zenity.
brought=$(dpkg-deb -f "$deb" Depends Recommends | sed -e 's/^[A-Za-z-]*: //' -e 's/([^)]*)//g' |
    tr ',|' '\n\n' | tr -d ' ' | sed '/^$/d' | sort -u)
echo "Recommends: $(dpkg-deb -f "$deb" Recommends)"
font_path=built-ins
for package in $brought; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        { fail "$package, which the package brings, is not installed here (scripts/deps.sh)"; continue; }
    # Folders of X core fonts, which the X server reads through their fonts.dir.
    for dir in $(dpkg -L "$package" | sed -n -E 's#/[^/]*\.(pcf|bdf|pfb)(\.gz)?$##p' | sort -u); do
        [ -f "$dir/fonts.dir" ] && font_path=$font_path,$dir
    done
done
[ "$font_path" != built-ins ] || fail "the package brings no X core font for its box"
mkdir -p "$scratch/box-display" "$scratch/no-zenity"
[[ " $(echo $brought) " == *" zenity "* ]] || box_path=$scratch/no-zenity
start_xvfb "$scratch/box-display" -fp "$font_path" || { echo "FAIL: Xvfb did not start"; exit 1; }
box_xvfb=$xvfb_pid
mkdir -p "$scratch/lone"
cp "$root/usr/games/marumichi" "$scratch/lone/"
# The X core font SDL's box asks for, on that server: without one the box cannot show.
box_fonts=$(xlsfonts -fn '-*-*-medium-r-normal--*-120-*-*-*-*-*-*' 2>/dev/null | wc -l)
echo "box fonts on the package's X server: $box_fonts"
[ "$box_fonts" -gt 0 ] || fail "lone: no X core font for SDL's box on an X server with the package's fonts"
# Starts the lone copy, closes its box, and leaves its status in lone_status; false when no box
# showed.
lone_box() {
    (cd "$scratch" && PATH=${box_path:-$PATH} exec "$scratch/lone/marumichi" 2>"$scratch/lone.err") &
    game=$!
    local box shown=0
    box=$(wait_for_box Marumichi 15) && shown=1
    [ -n "$box" ] && xdotool key --window "$box" Return
    wait_until 10 ended "$game" || true
    lone_status=0
    kill -0 "$game" 2>/dev/null && { fail "lone: the box did not close"; kill "$game"; }
    wait "$game" || lone_status=$?
    game=""
    [ "$shown" -eq 1 ]
}
if ! lone_box; then
    # Once more before failing, with what the first try left, so that a failure here tells a
    # missing font from a box that failed for a reason of the machine's.
    echo "lone: no box at the first try; it said:"
    cat "$scratch/lone.err"
    echo "lone: the X server's log:"
    cat "$scratch/box-display/xvfb.log"
    if ! kill -0 "$box_xvfb" 2>/dev/null; then
        echo "lone: the X server had ended; another with the same fonts"
        start_xvfb "$scratch/box-display" -fp "$font_path" || { echo "FAIL: Xvfb did not start"; exit 1; }
        box_xvfb=$xvfb_pid
    fi
    lone_box || fail "lone: no box"
fi
[ "$lone_status" -eq 255 ] || fail "lone: ended with $lone_status, not 255"
kill "$box_xvfb" 2>/dev/null || true
DISPLAY=$main_display
cat "$scratch/lone.err"
[ "$(wc -l <"$scratch/lone.err")" -eq 1 ] || fail "lone: not one line"
[ "$(grep -c 'looked in' "$scratch/lone.err")" -eq 1 ] || fail "lone: no one line on the search"
head -1 "$scratch/lone.err" >"$scratch/lone-first.err"
for folder in "$scratch" "$scratch/share/games/marumichi" "$scratch/lone"; do
    grep -qF "$(realpath -m "$folder")" "$scratch/lone-first.err" ||
        fail "lone: the first line does not name $folder"
done

# The same lone copy started from a folder with the files takes them, and says so in one line.
run_game "$scratch/lone/marumichi" lone-working "$root/usr/share/games/marumichi"
cat "$scratch/lone-working.err"
[ "$(wc -l <"$scratch/lone-working.err")" -eq 1 ] &&
    grep -q "using the working folder's" "$scratch/lone-working.err" ||
    fail "lone-working: no one line on the working folder's files"

echo "package test: ${problems} problems"
[ "$problems" -eq 0 ]
