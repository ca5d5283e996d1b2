#!/usr/bin/env bash
# Builds the game's libraries for the browser (emscripten, static) into PREFIX, from Debian's own
# source packages (Debian's patches applied, then ours from packaging/web/patches/). OpenAL is
# emscripten's own, over Web Audio. SDL2, SDL2_ttf, libogg and libvorbis are compiled straight
# from their sources: their configure steps alone took most of the chain's time.
# Usage: scripts/web-deps.sh PREFIX
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
patches=$root/packaging/web/patches
host=wasm32-unknown-emscripten
newer_packages=()
sound=(libogg libvorbis mpg123)
video=(zlib libpng1.6 libsdl2 freetype libsdl2-ttf)
# shellcheck source=scripts/chain.sh
. "$root/scripts/chain.sh" "$@"

# shellcheck source=scripts/web-env.sh
. "$root/scripts/web-env.sh"
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
# Only this prefix is searched: emscripten's own SDL or zlib ports are never taken by mistake.
# Built for size (-Oz), since every byte is downloaded, but for the sound decoders, whose speed
# the title waits for.
size=-Oz
speed=-O2
flags="$size -I$prefix/include"
export CFLAGS=$flags CXXFLAGS=$flags LDFLAGS=-L$prefix/lib

# --- Builds ------------------------------------------------------------------------------------

# The configure scripts as shipped: cross-compiling to a host they do not know runs none of
# their test programs.
autotools() {
    local pkg=$1
    shift
    (
        cd "$work/$pkg"
        # Their config.sub predates emscripten; the system's (autotools-dev) knows it.
        find . -name config.sub -exec cp /usr/share/misc/config.sub {} \;
        emconfigure ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static "$@"
        emmake make -j"$cores"
        emmake make install
    )
}

cmake_build() {
    local pkg=$1
    shift
    emcmake cmake -S "$work/$pkg" -B "$work/$pkg/build-web" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS_RELEASE=$size -DNDEBUG" \
        -DBUILD_SHARED_LIBS=OFF "$@"
    cmake --build "$work/$pkg/build-web" -j"$cores"
    cmake --install "$work/$pkg/build-web"
}

# Compiles C files straight into the static library LIB with FLAGS, without the package's own
# build system, whose configure step runs hundreds of checks, each a full emcc compile and link.
# Many files go to each emcc run, since starting emcc costs more than compiling most of them;
# their objects share one folder.
compile_library() {
    local lib=$1 flags=$2
    shift 2
    local obj=$work/obj-${lib%.a}
    if [ -n "$(printf '%s\n' "${@##*/}" | sort | uniq -d)" ]; then
        echo "$lib: two sources with the same file name" >&2
        return 1
    fi
    rm -rf "$obj" && mkdir -p "$obj" "$prefix/lib"
    # shellcheck disable=SC2086
    printf '%s\n' "$@" | (cd "$obj" && xargs -P "$cores" -n $((($# + cores - 1) / cores)) emcc $flags -c)
    rm -f "$prefix/lib/$lib"
    emar rcs "$prefix/lib/$lib" "$obj"/*.o
}

# A pkg-config file for a library built that way.
# Usage: write_pc NAME VERSION LIBS CFLAGS [REQUIRES]
write_pc() {
    mkdir -p "$prefix/lib/pkgconfig"
    cat >"$prefix/lib/pkgconfig/$1.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $1 for the browser (scripts/web-deps.sh)
Version: $2
Requires: ${5:-}
Libs: -L\${libdir} $3
Cflags: $4
EOF
}

# The upstream version of a downloaded source package, e.g. 2.26.5.
upstream_version() {
    local name
    name=$(basename "$(source_file "$1" "orig.tar.*")")
    name=${name#"$1"_}
    name=${name%%.orig.*}
    echo "${name%%[+~]*}"
}

build_package() {
    local pkg=$1
    case $pkg in
        zlib)
            (
                cd "$work/zlib"
                emconfigure ./configure --static --prefix="$prefix"
                emmake make -j"$cores" libz.a
                emmake make install
            )
            ;;
        libpng1.6)
            cmake_build libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
                -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix"
            ;;
        libsdl2)
            # As emscripten's own SDL port builds it: SDL_config.h picks SDL's
            # SDL_config_emscripten.h, and only the parts a page uses are compiled. No threads:
            # a page with threads needs cross-origin isolation headers that a plain static web
            # server does not send. No audio: the game's sound is OpenAL's. Renderers: OpenGL ES 2
            # over WebGL, and software.
            (
                cd "$work/libsdl2"
                files=()
                for dir in . atomic cpuinfo dynapi events file filesystem/emscripten haptic \
                    haptic/dummy hidapi joystick joystick/emscripten loadso/dummy locale \
                    locale/emscripten misc misc/emscripten power power/emscripten render \
                    render/opengles2 render/software sensor sensor/dummy stdlib thread \
                    thread/generic timer timer/unix video video/emscripten video/yuv2rgb; do
                    files+=("$PWD/src/$dir"/*.c)
                done
                # A page loads no shared objects.
                compile_library libSDL2.a \
                    "$size -I$PWD/include -DSDL_LOADSO_DUMMY=1 -DSDL_AUDIO_DISABLED=1" "${files[@]}"
                mkdir -p "$prefix/include/SDL2"
                cp include/*.h "$prefix/include/SDL2/"
                write_pc sdl2 "$(upstream_version libsdl2)" -lSDL2 "-I\${includedir} -I\${includedir}/SDL2"
            )
            ;;
        freetype)
            # With the zlib built here: without it FreeType links in a copy of its own, whose
            # names clash with zlib's. Only the TrueType driver and the renderers are in
            # (packaging/web/patches/freetype-modules.patch).
            cmake_build freetype -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix" -DFT_DISABLE_BZIP2=ON \
                -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
            ;;
        libsdl2-ttf)
            # One source file, against the FreeType built here.
            (
                cd "$work/libsdl2-ttf"
                compile_library libSDL2_ttf.a \
                    "$size -I$prefix/include/SDL2 -I$prefix/include/freetype2" "$PWD/SDL_ttf.c"
                cp SDL_ttf.h "$prefix/include/SDL2/"
                write_pc SDL2_ttf "$(upstream_version libsdl2-ttf)" -lSDL2_ttf "-I\${includedir}/SDL2" \
                    "sdl2 freetype2"
            )
            ;;
        libogg)
            # Two source files; configure only fills in the fixed-size integer types.
            (
                cd "$work/libogg"
                sed -e 's/@INCLUDE_\(INTTYPES\|STDINT\|SYS_TYPES\)_H@/1/' -e 's/@\(U*\)SIZE\([0-9]*\)@/\L\1int\2_t/' \
                    include/ogg/config_types.h.in >include/ogg/config_types.h
                compile_library libogg.a "$speed -fsigned-char -I$PWD/include" "$PWD"/src/*.c
                mkdir -p "$prefix/include/ogg"
                cp include/ogg/*.h "$prefix/include/ogg/"
                write_pc ogg "$(upstream_version libogg)" -logg "-I\${includedir}"
            )
            ;;
        libvorbis)
            # The decoder and vorbisfile (lib/Makefile.am's lists); the game encodes nothing in
            # the browser.
            (
                cd "$work/libvorbis/lib"
                local flags="$speed -fsigned-char -DHAVE_ALLOCA_H=1 -DUSE_MEMORY_H=1 -I$work/libvorbis/include -I$prefix/include"
                local decoder=(mdct.c smallft.c block.c envelope.c window.c lsp.c lpc.c analysis.c
                    synthesis.c psy.c info.c floor1.c floor0.c res0.c mapping0.c registry.c codebook.c
                    sharedbook.c lookup.c bitrate.c)
                compile_library libvorbis.a "$flags" "${decoder[@]/#/$PWD/}"
                compile_library libvorbisfile.a "$flags" "$PWD/vorbisfile.c"
                mkdir -p "$prefix/include/vorbis"
                cp ../include/vorbis/codec.h ../include/vorbis/vorbisfile.h "$prefix/include/vorbis/"
                local version
                version=$(upstream_version libvorbis)
                write_pc vorbis "$version" -lvorbis "-I\${includedir}" ogg
                write_pc vorbisfile "$version" -lvorbisfile "-I\${includedir}" vorbis
            )
            ;;
        mpg123)
            # Only the library; no patch touches its build files.
            autotools mpg123 --with-cpu=generic_fpu --with-audio=dummy --enable-modules=no \
                --disable-components --enable-libmpg123
            ;;
        *) echo "unknown package $pkg" >&2; return 1 ;;
    esac
}

build_chains
