#!/usr/bin/env bash
# Installs the Debian packages the game, its tools and its tests need, when any is missing.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

packages=(
    build-essential cmake pkg-config git clang-format
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev fonts-ipafont-gothic
    libopenal-dev libvorbis-dev libsndfile1-dev libmpg123-dev libebur128-dev libcairo2-dev libpng-dev
    fonts-dejavu-core
    libgtest-dev googletest
    xvfb xfonts-base xdotool x11-utils libxtst-dev
    nlohmann-json3-dev imagemagick python3-fonttools
    dpkg-dev file lintian desktop-file-utils appstream
)

install_missing "${packages[@]}"
