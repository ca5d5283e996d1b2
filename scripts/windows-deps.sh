#!/usr/bin/env bash
# Cross-builds the game's libraries for 64-bit Windows into PREFIX, from Debian's own source
# packages (Debian's patches applied, then ours from packaging/windows/patches/).
# Usage: scripts/windows-deps.sh PREFIX
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
patches=$root/packaging/windows/patches
toolchain=$root/cmake/mingw-w64-x86_64.cmake
host=x86_64-w64-mingw32
# Debian 12's own OpenAL Soft source is missing from the archive; the next release's builds here.
newer_packages=(openal-soft)
# Only what the game loads: Ogg Vorbis through libvorbisfile, MP3 through libmpg123. The tools
# that encode the sounds run on Linux and need none of these.
sound=(libogg libvorbis mpg123)
video=(zlib libpng1.6 libsdl2 freetype libsdl2-ttf libsdl2-image openal-soft)
# shellcheck source=scripts/chain.sh
. "$root/scripts/chain.sh" "$@"

export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
export CC=$host-gcc-posix CXX=$host-g++-posix PKG_CONFIG=pkg-config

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
        mpg123)
            # No patch touches its build files, and regenerating them needs libltdl's macros.
            reconfigure=no autotools mpg123 --with-cpu=x86-64 --with-audio=dummy --enable-modules=no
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

build_chains
