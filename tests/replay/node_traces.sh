#!/usr/bin/env bash
# The browser build's rules against Linux's: the replay tool built for node runs every
# repository key script with two random seeds, and its frame traces, output and exit code must
# be byte for byte those of the native tool. Without drawing: the traces hold the rules only.
# Usage: tests/replay/node_traces.sh NATIVE_BUILD_DIR MARUMICHI_REPLAY_JS
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -eq 2 ] || { echo "usage: $0 NATIVE_BUILD_DIR MARUMICHI_REPLAY_JS" >&2; exit 2; }
native=$(cd "$1" && pwd)
js=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
[ -x "$native/marumichi-replay" ] || { echo "no $native/marumichi-replay" >&2; exit 2; }
[ -f "$js" ] || { echo "no $js" >&2; exit 2; }
# shellcheck source=scripts/web-env.sh
. "$root/scripts/web-env.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
runs=0
cd "$native"  # where img/ and snd/ are
for script in "$root"/tests/replay/scripts/*.txt "$root"/tools/replay/scripts/*.txt; do
    for random in 1 20261216; do
        name=$(basename "$script" .txt)-$random
        set +e
        ./marumichi-replay --script "$script" --seed "$random" --video none --trace "$work/$name.linux" \
            >"$work/$name.linux.out" 2>"$work/$name.linux.err"
        echo "exit $?" >>"$work/$name.linux.out"
        node "$js" --script "$script" --seed "$random" --video none --trace "$work/$name.node" \
            >"$work/$name.node.out" 2>"$work/$name.node.err"
        echo "exit $?" >>"$work/$name.node.out"
        set -e
        runs=$((runs + 1))
        for part in "" .out .err; do
            if [ -f "$work/$name.linux$part" ] || [ -f "$work/$name.node$part" ]; then
                if ! cmp -s "$work/$name.linux$part" "$work/$name.node$part"; then
                    echo "FAIL $name: ${part:-trace} differs" >&2
                    diff <(head -c 100000 "$work/$name.linux$part" 2>/dev/null) \
                        <(head -c 100000 "$work/$name.node$part" 2>/dev/null) | head -n 6 >&2 || true
                    failed=1
                fi
            fi
        done
        [ $failed -eq 0 ] && echo "ok   $name ($(cat "$work/$name.linux" 2>/dev/null | wc -l) frames)"
    done
done
# The browser's OpenAL renders no sound to memory: asked for the run's sound, the node tool says so
# and fails rather than write silence.
set +e
node "$js" --script "$root/tests/replay/scripts/easy.txt" --frames 10 --video none \
    --audio "$work/run.wav" >/dev/null 2>"$work/audio.err"
status=$?
set -e
if [ $status -ne 1 ] || [ "$(wc -l <"$work/audio.err")" -ne 1 ] ||
    ! grep -q 'no sound can be rendered' "$work/audio.err"; then
    echo "FAIL node --audio: exit $status, $(cat "$work/audio.err")" >&2
    failed=1
fi
[ $failed -eq 0 ] || exit 1
echo "node traces identical to Linux's: $runs runs"
