#!/usr/bin/env bash
# Plays the web build in Firefox ESR and WebKitGTK (engines.js), each in a window on an Xvfb display
# of the test's own, with a PulseAudio server of its own playing into a null sink, so the pages'
# sound runs with no sound card: tests/web/engines.sh SITE_DIR NATIVE_BUILD_DIR [ENGINE...]
# SITE_DIR and NATIVE_BUILD_DIR are as tests/web/run.sh has them; ENGINE is firefox or webkit.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
if [ $# -lt 2 ] || [ ! -f "$1/index.html" ] || [ ! -f "$2/img/main/showa.png" ]; then
    echo "usage: tests/web/engines.sh SITE_DIR NATIVE_BUILD_DIR [firefox | webkit]..." >&2
    exit 2
fi
site=$(cd "$1" && pwd)
native=$(cd "$2" && pwd)
shift 2

# shellcheck source=scripts/lib.sh
. "$repo/scripts/lib.sh"
# Both engines draw WebGL with Mesa's software renderer.
install_missing firefox-esr webkit2gtk-driver pulseaudio xvfb libgl1-mesa-dri
command -v npm >/dev/null || install_missing npm
if [ ! -d "$here/node_modules/puppeteer-core" ] || [ ! -d "$here/node_modules/selenium-webdriver" ]; then
    (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
fi

work=$(mktemp -d)
pulse=""
xvfb_pid=""
stop() {
    [ -n "$pulse" ] && kill "$pulse" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap stop EXIT
# Whatever the browsers and the sound server keep goes here, not into the user's home.
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
export HOME=$work/home XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/home/.config \
    XDG_CACHE_HOME=$work/home/.cache XDG_DATA_HOME=$work/home/.local/share

# Room for an 800 x 900 window.
start_xvfb "$work" -screen 0 1280x1024x24 || {
    echo "engines.sh: Xvfb did not start" >&2
    exit 1
}
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
    -L module-null-sink -L "module-native-protocol-unix auth-anonymous=1 socket=$work/run/sound" \
    2>"$work/pulse.log" &
pulse=$!
if ! wait_until 10 test -S "$work/run/sound"; then
    echo "engines.sh: the sound server did not start:" >&2
    cat "$work/pulse.log" >&2
    exit 1
fi
export PULSE_SERVER=unix:$work/run/sound

minibrowser=$(dpkg -L libwebkit2gtk-4.1-0 | grep '/MiniBrowser$' | head -n 1)
driver=$(command -v WebKitWebDriver)
status=0
MARUMICHI_MINIBROWSER=$minibrowser MARUMICHI_WEBKIT_DRIVER=$driver node "$here/engines.js" "$native" "$site" "$@" ||
    status=1
# The careful host and the portal: in Firefox here, in Chromium by run.sh.
if [ $# -eq 0 ] || [[ " $* " == *" firefox "* ]]; then
    node "$here/hosts.js" "$site" firefox || status=1
fi
exit $status
