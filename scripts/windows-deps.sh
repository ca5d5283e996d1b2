#!/usr/bin/env bash
# Cross-builds the game's libraries for 64-bit Windows into PREFIX, from Debian's own source
# packages (Debian's patches applied, then ours from packaging/windows/patches/).
# Usage: scripts/windows-deps.sh PREFIX
# A package already built into PREFIX (its stamp in PREFIX/.built/) is not built again.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 PREFIX" >&2; exit 2; }
prefix=$(mkdir -p "$1" && cd "$1" && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/marumichi
patches=$root/packaging/windows/patches
toolchain=$root/cmake/mingw-w64-x86_64.cmake
host=x86_64-w64-mingw32
work=$prefix.work
logs=$prefix/.logs
. "$root/scripts/lib.sh"

# Debian 12's own OpenAL Soft source is missing from the archive; the next release's builds here.
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
newer_release=trixie
newer_packages=(openal-soft)
packages=(libogg libvorbis flac opus mpg123 lame libsndfile zlib libpng1.6 libsdl2 freetype
    libsdl2-ttf libsdl2-image openal-soft)

mkdir -p "$prefix/.built" "$logs"
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
export CC=$host-gcc-posix CXX=$host-g++-posix PKG_CONFIG=pkg-config

# --- Sources -----------------------------------------------------------------------------------

# Prints "URI<TAB>SIGNED-BY" for each enabled binary source of this machine that serves SUITE.
system_archives() {
    local suite=$1
    local files=()
    [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
    for f in /etc/apt/sources.list.d/*.list; do [ -f "$f" ] && files+=("$f"); done
    for f in "${files[@]}"; do
        sed -e 's/#.*//' "$f" | awk -v suite="$suite" '
            $1 == "deb" {
                i = 2; signed = ""
                if ($2 ~ /^\[/) {
                    for (; i <= NF; i++) {
                        if ($i ~ /^\[?signed-by=/) { signed = $i; sub(/^\[?signed-by=/, "", signed); sub(/\]$/, "", signed) }
                        if ($i ~ /\]$/) { i++; break }
                    }
                }
                if ($(i + 1) == suite) print $i "\t" signed
            }'
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk -v suite="$suite" '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && enabled != "no" && (" " suites " ") ~ (" " suite " "))
                    for (n = split(uris, u, " "); n > 0; n--) print u[n] "\t" signed
                types = uris = suites = signed = enabled = ""
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            { key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "") }
            key == "types" { types = $0 } key == "uris" { uris = $0 } key == "suites" { suites = $0 }
            key == "signed-by" { signed = $0 } key == "enabled" { enabled = tolower($0) }
            END { flush() }' "$f"
    done
}

# Writes a private deb-src list for the given suites of this machine's archive (those serving the
# release) and prints the apt options that use it instead of the system's setup.
private_apt() {
    local name=$1
    shift
    local dir=$cache/apt-$name
    mkdir -p "$dir/state/lists/partial" "$dir/cache/archives/partial"
    : >"$dir/sources.list"
    local line uri signed suite
    while IFS=$'\t' read -r uri signed; do
        for suite in "$@"; do
            if [ -n "$signed" ] && [ -f "$signed" ]; then
                echo "deb-src [signed-by=$signed] $uri $suite main" >>"$dir/sources.list"
            else
                echo "deb-src $uri $suite main" >>"$dir/sources.list"
            fi
        done
    done < <(system_archives "$release" | sort -u)
    [ -s "$dir/sources.list" ] || { echo "no Debian archive for $release in the apt sources" >&2; exit 1; }
    echo "-o Dir::Etc::SourceList=$dir/sources.list -o Dir::Etc::SourceParts=/dev/null" \
        "-o Dir::State=$dir/state -o Dir::State::status=/var/lib/dpkg/status" \
        "-o Dir::Cache=$dir/cache -o APT::Sandbox::User=root"
}

# Downloads the source packages of one suite of this machine's archive into $cache/sources.
# Missing signature or Debian files do not stop it: what is needed is checked when unpacking.
fetch_suite() { # SUITE PACKAGE...
    local suite=$1 opts pkg
    shift
    opts=$(private_apt "$suite" "$suite")
    # shellcheck disable=SC2086
    apt-get $opts -q update >"$logs/apt-$suite.log" 2>&1
    for pkg in "$@"; do
        # shellcheck disable=SC2086
        (cd "$cache/sources" && apt-get $opts -q source --download-only "$pkg/$suite") \
            >>"$logs/apt-$suite.log" 2>&1 || true
    done
}

fetch_sources() {
    mkdir -p "$cache/sources"
    local pkg current=() newer=()
    for pkg in "${packages[@]}"; do
        if [[ " ${newer_packages[*]} " == *" $pkg "* ]]; then newer+=("$pkg"); else current+=("$pkg"); fi
    done
    fetch_suite "$release" "${current[@]}"
    fetch_suite "$newer_release" "${newer[@]}"
}

# The newest file of a source package matching a suffix pattern, e.g. "orig.tar.*".
source_file() {
    local pkg=$1 pattern=$2
    # shellcheck disable=SC2012
    ls -v "$cache/sources/${pkg}"_*.$pattern 2>/dev/null | grep -v '\.asc$' | tail -n 1 || true
}

# Unpacks a source package into $work/PKG the way dpkg-source does, with Debian's patches and ours.
unpack() {
    local pkg=$1
    local dir=$work/$pkg
    local orig debian comp name
    orig=$(source_file "$pkg" "orig.tar.*")
    [ -n "$orig" ] || { echo "$pkg: no upstream source downloaded (see $logs)" >&2; return 1; }
    rm -rf "$dir" && mkdir -p "$dir"
    tar xf "$orig" -C "$dir" --strip-components=1
    for comp in "${orig%.orig.tar.*}".orig-*.tar.*; do
        [ -f "$comp" ] && [[ $comp != *.asc ]] || continue
        name=${comp##*.orig-}
        name=${name%%.tar.*}
        mkdir -p "$dir/$name" && tar xf "$comp" -C "$dir/$name" --strip-components=1
    done
    debian=$(source_file "$pkg" "debian.tar.*")
    if [ -n "$debian" ]; then
        tar xf "$debian" -C "$dir"
        if [ -f "$dir/debian/patches/series" ]; then
            sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$dir/debian/patches/series" | while read -r p opt; do
                patch -d "$dir" -s -p1 ${opt:+"$opt"} <"$dir/debian/patches/$p"
            done
        fi
    else
        echo "$pkg: Debian's part of the source is missing from the archive; upstream source as is"
    fi
    for p in "$patches/$pkg"-*.patch; do
        [ -f "$p" ] && patch -d "$dir" -s -p1 <"$p"
    done
    echo "$pkg: $(basename "$orig")${debian:+ + $(basename "$debian")}" >"$prefix/.built/$pkg.source"
    # Its licence travels with the DLL: Debian's copyright file, else upstream's.
    mkdir -p "$prefix/share/licenses"
    for name in debian/copyright COPYING LICENSE LICENSE.txt; do
        if [ -f "$dir/$name" ]; then
            cp "$dir/$name" "$prefix/share/licenses/$pkg.txt"
            break
        fi
    done
}

# --- Builds ------------------------------------------------------------------------------------

# Regenerates the build files as Debian does (its patches touch some), unless reconfigure=no.
autotools() {
    local pkg=$1
    shift
    (
        cd "$work/$pkg"
        [ "${reconfigure:-yes}" = no ] || autoreconf -fi
        ./configure --host=$host --prefix="$prefix" --disable-static --enable-shared "$@"
        make -j"$cores"
        make install
    )
}

cmake_build() {
    local pkg=$1
    shift
    cmake -S "$work/$pkg" -B "$work/$pkg/build-windows" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DMARUMICHI_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON "$@"
    cmake --build "$work/$pkg/build-windows" -j"$cores"
    cmake --install "$work/$pkg/build-windows"
}

build_package() {
    local pkg=$1
    case $pkg in
        libogg) autotools libogg ;;
        libvorbis) autotools libvorbis --disable-docs --disable-examples --disable-oggtest ;;
        flac)
            # mingw's libssp is not shipped: no stack protector, no checked memcpy.
            autotools flac --disable-cpplibs --disable-programs --disable-examples \
                --disable-doxygen-docs --disable-oggtest --disable-stack-smash-protection \
                --disable-fortify-source
            ;;
        opus)
            # mingw's libssp is not shipped: no stack protector, no checked memcpy (its configure
            # adds _FORTIFY_SOURCE unless it is set already).
            CPPFLAGS=-D_FORTIFY_SOURCE=0 autotools opus --disable-doc --disable-extra-programs \
                --disable-stack-protector
            ;;
        mpg123)
            # No patch touches its build files, and regenerating them needs libltdl's macros.
            reconfigure=no autotools mpg123 --with-cpu=x86-64 --with-audio=dummy --enable-modules=no
            ;;
        lame)
            autotools lame --disable-frontend --disable-gtktest --disable-analyzer-hooks ;;
        libsndfile)
            # mpg123 exports the 64-bit file offset names only; its header picks them from this.
            cmake_build libsndfile -DCMAKE_C_FLAGS=-D_FILE_OFFSET_BITS=64 -DBUILD_PROGRAMS=OFF \
                -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DENABLE_CPACK=OFF \
                -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=ON -DINSTALL_MANPAGES=OFF
            ;;
        zlib)
            # Debian's zlib source has no Windows makefiles: a static zlib, inside libpng's DLL.
            (
                cd "$work/zlib"
                CHOST=$host AR=$host-ar RANLIB=$host-ranlib ./configure --static --prefix="$prefix"
                make -j"$cores" libz.a
                make install
            )
            ;;
        libpng1.6)
            cmake_build libpng1.6 -DPNG_STATIC=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
                -DZLIB_ROOT="$prefix"
            ;;
        libsdl2) cmake_build libsdl2 -DSDL_TEST=OFF -DSDL_STATIC=OFF -DSDL_SHARED=ON ;;
        freetype)
            cmake_build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
                -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
            ;;
        libsdl2-ttf)
            cmake_build libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
                -DSDL2TTF_SAMPLES=OFF
            ;;
        libsdl2-image)
            # PNG through libpng, as Debian builds it, so pictures decode as on Linux; formats
            # that would need other libraries are off.
            cmake_build libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
                -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF \
                -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
                -DSDL2IMAGE_DEPS_SHARED=OFF
            ;;
        openal-soft)
            cmake_build openal-soft -DALSOFT_UTILS=OFF -DALSOFT_EXAMPLES=OFF \
                -DALSOFT_NO_CONFIG_UTIL=ON -DALSOFT_INSTALL_EXAMPLES=OFF \
                -DALSOFT_INSTALL_UTILS=OFF
            ;;
        *) echo "unknown package $pkg" >&2; return 1 ;;
    esac
}

# Builds the packages of one chain in order, each once; the log of a failed one is shown.
chain() {
    local pkg
    for pkg in "$@"; do
        [ -f "$prefix/.built/$pkg" ] && continue
        echo "building $pkg"
        local start=$SECONDS
        # In a process of its own, so that the first failing command stops it.
        (unpack "$pkg"; build_package "$pkg") >"$logs/$pkg.log" 2>&1 &
        if ! wait $!; then
            echo "$pkg failed; the end of $logs/$pkg.log:" >&2
            tail -n 40 "$logs/$pkg.log" >&2
            return 1
        fi
        rm -rf "${work:?}/$pkg"
        touch "$prefix/.built/$pkg"
        echo "built $pkg in $((SECONDS - start)) s"
    done
}

missing=0
for pkg in "${packages[@]}"; do [ -f "$prefix/.built/$pkg" ] || missing=1; done
[ $missing -eq 0 ] && exit 0

mkdir -p "$work"
fetch_sources
# Two chains at once: the sound libraries' configure scripts run while SDL2 compiles.
chain libogg libvorbis flac opus mpg123 lame libsndfile &
sound=$!
chain zlib libpng1.6 libsdl2 freetype libsdl2-ttf libsdl2-image openal-soft &
video=$!
status=0
wait $sound || status=1
wait $video || status=1
[ $status -eq 0 ] || exit 1
rm -rf "$work"
