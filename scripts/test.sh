#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test headless, then
# again under AddressSanitizer and UndefinedBehaviorSanitizer, the platform's tests under
# ThreadSanitizer, and last the Windows build's tests under wine.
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
