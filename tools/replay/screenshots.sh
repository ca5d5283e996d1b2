#!/usr/bin/env bash
# Writes the README's screenshots into docs/screenshots/ from a scripted hard run with a
# passenger pickup. Run from the build folder, with img/ and snd/ generated:
#   ../tools/replay/screenshots.sh        (or: cmake --build . --target screenshots)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../../docs/screenshots"
[ -x ./marumichi-replay ] || { echo "run from the build folder (no ./marumichi-replay)" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A scene's key as the game names it (app/scene_keys.h).
key() { sed -n "s/.* $1 = \"\(.*\)\";/\1/p" "$here/../../app/scene_keys.h"; }
title=$(key kTitle)
game=$(key kGameMain)
result=$(key kResult)

# name, frame, and what the frame's trace line must show (an extended regular expression).
shots=(
    "title      250  \"scene\":\"$title\".*\"state\":\"PressAnyKey\""
    "difficulty 265  \"state\":\"ChooseDifficulty\",.*\"difficultyCursor\":1,"
    "countdown  300  \"scene\":\"$game\".*\"game\":\\{\"state\":1,"
    "driving    2795 \"game\":\\{\"state\":2,.*\"cutInTimer\":0,.*\"busStops\":\\[\\[.*\"buildings\":\\[\\["
    "cutin      986  \"cutInTimer\":(9[0-9]|1[01][0-9]),"
    "finish     5210 \"scene\":\"$game\".*\"game\":\\{\"state\":3,"
    "result     5530 \"scene\":\"$result\",\"difficulty\":1,\"lastRunFrames\":[1-5][0-9]{3},"
)
frames=$(for s in "${shots[@]}"; do read -r _ frame _ <<<"$s"; printf '%s,' "$frame"; done)
./marumichi-replay --script "$here/scripts/screenshots.txt" --seed 1 --video soft \
    --trace "$tmp/trace.jsonl" --shots "$tmp" --shot-frames "${frames%,}"

mkdir -p "$out"
failed=0
for s in "${shots[@]}"; do
    read -r name frame pattern <<<"$s"
    if ! sed -n "$((frame + 1))p" "$tmp/trace.jsonl" | grep -Eq "$pattern"; then
        echo "frame $frame does not show the $name any more: adjust scripts/screenshots.txt" >&2
        failed=1
        continue
    fi
    cp "$tmp/$(printf 'frame-%05d.png' "$frame")" "$out/$name.png"
    echo "docs/screenshots/$name.png (frame $frame)"
done
exit $failed
