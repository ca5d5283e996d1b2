#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test headless, then
# again under AddressSanitizer and UndefinedBehaviorSanitizer, the platform's tests under
# ThreadSanitizer, the Windows build's tests under wine, and last the browser build's in node and
# headless Chromium. The .deb (in the package test), the Windows zip and the browser zip are each
# packed twice, under different umasks, and must be the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
scripts/deps.sh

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
# headless Chromium.
scripts/web.sh --test
pack_twice "browser zip" "build-web/marumichi-$version-web.zip" scripts/web.sh
