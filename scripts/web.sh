#!/usr/bin/env bash
# Builds Marumichi for web browsers with Debian's emscripten into build-web/: the page's files in
# build-web/site/ and build-web/marumichi-VERSION-web.zip. With --serve, then serves site/ on
# localhost; with --test, then checks the node build of the replay tool against the Linux one
# and runs the page's tests (tests/web/run.sh).
# The libraries are built once into a cache folder named by the contents of the files that make
# them and the compiler's version; a later run with the same ones takes them from there.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
. scripts/lib.sh
parse_flags "--test --serve" "$@"

# --- Tools ---------------------------------------------------------------------------------------
scripts/deps.sh
install_missing emscripten nodejs autoconf automake libtool autotools-dev make patch bzip2 xz-utils \
    zip python3 fonts-ipafont-gothic
# shellcheck source=scripts/web-env.sh
. scripts/web-env.sh

# --- Libraries -----------------------------------------------------------------------------------
prefix=$(chain_prefix web emcc scripts/web-deps.sh scripts/chain.sh scripts/web-env.sh \
    packaging/web/patches)
say "libraries in $prefix"
nice -n 15 scripts/web-deps.sh "$prefix"
say "libraries ready"

# --- The game --------------------------------------------------------------------------------
out=$root/build-web

# Pictures and sounds come from the asset generator, which runs on this machine; the node
# replay tool is compared with this build's.
cmake -S . -B "$out/native" -DCMAKE_BUILD_TYPE=Release -DMARUMICHI_TESTS=OFF >/dev/null
nice -n 15 cmake --build "$out/native" -j"$cores" --target marumichi_assets marumichi-replay \
    marumichi-web-pack

# What the page packs: the generated img/ and snd/, and the face the Windows zip ships too, cut
# to the game's characters (MARUMICHI_WEB_FONT=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
# packs the original instead).
font=${MARUMICHI_WEB_FONT:-$out/native/font/marumichi-gothic.ttf}
data=$out/data
rm -rf "$data" && mkdir -p "$data"
cp -r "$out/native/img" "$out/native/snd" "$data/"
cp "$font" "$data/"

export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
# CMake keeps what pkg-config found: other libraries, a build of its own.
if [ "$(cat "$out/wasm/.libraries" 2>/dev/null)" != "$prefix" ]; then
    rm -rf "$out/wasm"
    mkdir -p "$out/wasm"
    echo "$prefix" >"$out/wasm/.libraries"
fi
# For size: every byte of the page is downloaded.
emcmake cmake -S . -B "$out/wasm" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-Oz -DNDEBUG" \
    -DMARUMICHI_WERROR=ON -DMARUMICHI_TESTS=OFF >/dev/null
nice -n 15 cmake --build "$out/wasm" -j"$cores" --target marumichi marumichi-replay
say "built"

# --- The site and the zip ----------------------------------------------------------------------
site=$out/site
rm -rf "$site" && mkdir -p "$site"
caption=Marumichi
page=packaging/web
cp "$page/page.js" "$page/touch.js" "$page/style.css" "$out/wasm/marumichi.js" "$out/wasm/marumichi.wasm" "$site/"
# The game's files in two packs, the title's first (tools/web).
"$out/native/marumichi-web-pack" "$data" "$site"
# The bus of the game's own pictures, for the tab and a phone's home screen.
icons=$out/native/icons
cp "$icons/hicolor/32x32/apps/marumichi.png" "$site/favicon.png"
cp "$icons"/web/*.png "$site/"
# index.html, the service worker and the manifest, every address carrying the build's name.
build=$(python3 "$page/site.py" "$site" "$version" "$caption")
say "site $build"

name=marumichi-$version-web
zipfile=$out/$name.zip
stage=$out/zip/$name
rm -rf "$out/zip" && mkdir -p "$stage"
cp -r "$site/." "$stage/"
sed -e "s/@VERSION@/$version/g" "$page/README.txt" >"$stage/README.txt"
# The libraries' licences and the face's licence agreement travel with the code built from them.
mkdir -p "$stage/licenses"
cp "$prefix"/share/licenses/*.txt "$stage/licenses/"
cp "$out/native/font/IPA_Font_License_Agreement_v1.0.txt" "$out/native/font/marumichi-gothic.txt" \
    "$stage/licenses/"
SOURCE_DATE_EPOCH=$(scripts/source-date.sh)
export SOURCE_DATE_EPOCH
pack_zip "$out/zip" "$name"
mv "$out/zip/$name.zip" "$zipfile"
say "$zipfile: $(du -k "$zipfile" | cut -f1) KiB"

# --- Serving -----------------------------------------------------------------------------------
if given --serve; then
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    say "serving $site"
    echo "Open http://127.0.0.1:$port/ (Ctrl+C stops)"
    exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
fi

# --- Tests -----------------------------------------------------------------------------------
if given --test; then
    tests/replay/node_traces.sh "$out/native" "$out/wasm/marumichi-replay.js"
    say "node replay traces match"
    tests/web/run.sh "$site" "$out/native"
    say "page tests passed"
fi
