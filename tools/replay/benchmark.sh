#!/usr/bin/env bash
# Times a 10,000-frame replay with --video none and with --video soft and prints the figures.
# Run from the build folder: tools/replay/benchmark.sh [FRAMES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
frames=${1:-10000}
[ -x ./marumichi-replay ] || { echo "run from the build folder (no ./marumichi-replay)" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

run() {
    local label=$1
    shift
    local start end
    start=$(date +%s%N)
    ./marumichi-replay --script "$here/scripts/benchmark.txt" --frames "$frames" "$@"
    end=$(date +%s%N)
    awk -v l="$label" -v f="$frames" -v ns=$((end - start)) \
        'BEGIN { s = ns / 1e9; printf "%-28s %7.2f s  %9.0f frames/s  %6.1f us/frame\n", l, s, f / s, s * 1e6 / f }'
}

echo "marumichi-replay, $frames frames:"
run "--video none" --video none
run "--video none --trace" --video none --trace "$tmp/trace.jsonl"
run "--video soft" --video soft
run "--video soft --trace --audio" --video soft --trace "$tmp/trace.jsonl" --audio "$tmp/sound.wav"
