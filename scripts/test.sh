#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test headless, then
# again under AddressSanitizer and UndefinedBehaviorSanitizer, the platform's tests under
# ThreadSanitizer, the Windows build's tests under wine, and last the browser build's in node,
# headless Chromium, Firefox and WebKitGTK. The .deb (in the package test), the Windows zip and
# the browser zip are each packed twice, under different umasks, and must be the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

# What differs between systems lives in a system's own folder, platform/sdl/<system>/ (the one
# with a system.cmake), behind platform/sdl/system.h: no other code asks which system it is on.
systems=$(find platform/sdl -mindepth 2 -maxdepth 2 -name system.cmake -printf '%h/\n' | paste -sd'|')
strays=$(grep -rn -E '^\s*#\s*(if|ifdef|ifndef|elif)\b.*\b(_WIN32|_WIN64|WIN32|__MINGW32__|__MINGW64__|_MSC_VER|__EMSCRIPTEN__|EMSCRIPTEN|__linux__|__linux|__unix__|__gnu_linux__|__APPLE__|__ANDROID__)\b' \
    --include='*.c' --include='*.cpp' --include='*.h' --exclude-dir=node_modules app scenes platform tools tests |
    grep -v -E "^($systems)" || true)
if [ -n "$strays" ]; then
    echo "test.sh: a test of the system outside the system folders (${systems//|/, }): what differs between" \
        "systems belongs in that system's folder, behind platform/sdl/system.h (CODINGSTYLE.md)" >&2
    echo "$strays" >&2
    exit 1
fi

# The arrows run one way: the scene kit in app/ includes neither the scenes nor the game that
# makes them (app/game/), and the scenes do not include the game (CODINGSTYLE.md).
upward=$({
    find app -maxdepth 1 -type f -exec grep -l -E '#include "(scenes|app/game)/' {} +
    grep -rl '#include "app/game/' scenes
} || true)
if [ -n "$upward" ]; then
    echo "test.sh: an include runs back up (app/'s kit to scenes/ or app/game/, scenes/ to app/game/):" \
        $upward >&2
    exit 1
fi

scripts/deps.sh

# Every C and C++ file as clang-format lays it out (CODINGSTYLE.md).
unformatted=$(git ls-files '*.c' '*.cpp' '*.h' | xargs clang-format --dry-run 2>&1 |
    sed -n -E 's/^([^:]+):[0-9]+:[0-9]+: (warning|error): code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
    echo "test.sh: not laid out by clang-format (clang-format -i FILE):" $unformatted >&2
    exit 1
fi

run() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -DMARUMICHI_WERROR=ON "$@" >/dev/null
    cmake --build "$dir" -j"$cores"
    (cd "$dir" && ctest --output-on-failure -j"$cores")
}

run build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run build-sanitize -DCMAKE_BUILD_TYPE=Debug -DMARUMICHI_SANITIZE=address
# The platform's threads under ThreadSanitizer: its own tests only.
cmake -S . -B build-thread -DMARUMICHI_WERROR=ON -DCMAKE_BUILD_TYPE=Debug \
    -DMARUMICHI_SANITIZE=thread >/dev/null
cmake --build build-thread -j"$cores" --target platform_tests
(cd build-thread && ctest --output-on-failure -j"$cores" -L platform)
scripts/windows.sh --test
pack_twice "Windows zip" "build-windows/marumichi-$version-windows-x64.zip" scripts/windows.sh
# The browser build: the node replay tool's traces against Linux's, then the page played in
# headless Chromium, Firefox and WebKitGTK.
scripts/web.sh --test
pack_twice "browser zip" "build-web/marumichi-$version-web.zip" scripts/web.sh
