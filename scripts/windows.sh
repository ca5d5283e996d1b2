#!/usr/bin/env bash
# Cross-builds Marumichi for 64-bit Windows on Debian 12 and packs
# build-windows/marumichi-VERSION-windows-x64.zip. With --test, then runs the Windows tests
# under wine (tests/windows/run.sh).
# The libraries are built once into a cache folder named by the contents of the files that make
# them and the compiler's version; a later run with the same ones takes them from there.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
. scripts/lib.sh
parse_flags --test "$@"
host=x86_64-w64-mingw32

# --- Tools ---------------------------------------------------------------------------------------
scripts/deps.sh
packages=(
    gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix
    autoconf automake libtool make patch bzip2 xz-utils zip
    wine wine64 libgl1-mesa-dri xvfb xdotool x11-utils imagemagick
)
install_missing "${packages[@]}"

# --- Libraries -----------------------------------------------------------------------------------
prefix=$(chain_prefix windows $host-gcc-posix scripts/windows-deps.sh scripts/chain.sh \
    cmake/mingw-w64-x86_64.cmake packaging/windows/patches)
say "libraries in $prefix"
nice -n 15 scripts/windows-deps.sh "$prefix"
say "libraries ready"

# --- The game --------------------------------------------------------------------------------
out=$root/build-windows
# Wherever the zip holds a date (the programs' and DLLs' headers, its entries), this one.
SOURCE_DATE_EPOCH=$(scripts/source-date.sh)
export SOURCE_DATE_EPOCH

# Pictures and sounds come from the asset generator, which runs on this machine.
cmake -S . -B "$out/native" -DCMAKE_BUILD_TYPE=Release -DMARUMICHI_TESTS=OFF >/dev/null
# The native replay tool only for the tests, which compare its runs with the Windows one's.
native_targets=(marumichi_assets)
given --test && native_targets+=(marumichi-replay)
cmake --build "$out/native" -j"$cores" --target "${native_targets[@]}"

cross_targets=(marumichi marumichi-replay)
given --test && cross_targets+=(windows_tests)
cmake -S . -B "$out/cross" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DMARUMICHI_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DMARUMICHI_WERROR=ON \
    -DMARUMICHI_TESTS="$(given --test && echo ON || echo OFF)" >/dev/null
cmake --build "$out/cross" -j"$cores" --target "${cross_targets[@]}"
say "built"

# --- The zip ---------------------------------------------------------------------------------
name=marumichi-$version-windows-x64
package=$out/$name
dll_folders=("$prefix/bin" "/usr/$host/lib" "$(dirname "$($host-gcc-posix -print-libgcc-file-name)")")

# The DLLs the programs load, and the DLLs those load, that are not part of Windows.
dll_closure() {
    local -A seen=()
    local queue=("$@") file dll folder
    while [ ${#queue[@]} -gt 0 ]; do
        file=${queue[0]}
        queue=("${queue[@]:1}")
        for dll in $($host-objdump -p "$file" | awk '/DLL Name:/ { print $3 }'); do
            [ -n "${seen[${dll,,}]:-}" ] && continue
            seen[${dll,,}]=1
            for folder in "${dll_folders[@]}"; do
                if [ -f "$folder/$dll" ]; then
                    echo "$folder/$dll"
                    queue+=("$folder/$dll")
                    break
                fi
            done
        done
    done
}

rm -rf "$package" "$out/$name.zip"
mkdir -p "$package/licenses"
programs=("$out/cross/marumichi.exe" "$out/cross/marumichi-replay.exe")
cp "${programs[@]}" "$package/"
while IFS= read -r dll; do cp "$dll" "$package/"; done < <(dll_closure "${programs[@]}")
$host-strip --strip-unneeded "$package"/*.exe "$package"/*.dll
cp -r "$out/native/img" "$out/native/snd" "$package/"
# IPAGothic cut down to the game's characters, with its licence agreement (Japanese and English)
# and a note on the cut (tools/font); the texts with a byte order mark so that every Notepad reads
# them as UTF-8.
cp "$out/native/font/marumichi-gothic.ttf" "$package/"
for f in IPA_Font_License_Agreement_v1.0.txt marumichi-gothic.txt; do
    { printf '\xef\xbb\xbf' && sed -e 's/$/\r/' "$out/native/font/$f"; } >"$package/$f"
done
for f in "$prefix"/share/licenses/*.txt; do
    sed -e 's/\r$//' -e 's/$/\r/' "$f" >"$package/licenses/$(basename "$f")"
done
{ sed -e "s/@VERSION@/$version/" packaging/windows/README.txt && echo && scripts/changes.sh; } |
    sed -e 's/$/\r/' >"$package/README.txt"
pack_zip "$out" "$name" '*.exe' '*.dll'
say "packed $out/$name.zip ($(du -k "$out/$name.zip" | cut -f1) KiB)"

if given --test; then
    tests/windows/run.sh "$out" "$prefix"
    say "tested"
fi
