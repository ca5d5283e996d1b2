# Sourced by the window benchmarks: a scratch folder removed on exit (with the game and the X
# server, when started), the present clock built into it, and an Xvfb of its own on DISPLAY.
. "$here/../../scripts/lib.sh"
tmp=$(mktemp -d)
cleanup() {
    [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
cc -shared -fPIC -O2 -o "$tmp/present_clock.so" "$here/present_clock.c" -ldl
start_xvfb "$tmp" || { echo "Xvfb did not start" >&2; exit 1; }
