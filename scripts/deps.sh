#!/usr/bin/env bash
# Installs the Debian packages the game, its tools and its tests need, when any is missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config git
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev fonts-ipafont-gothic
    libopenal-dev libsndfile1-dev libmpg123-dev libebur128-dev libcairo2-dev libpng-dev
    fonts-dejavu-core
    libgtest-dev googletest
    xvfb xdotool x11-utils libxtst-dev
    nlohmann-json3-dev imagemagick
    dpkg-dev file lintian desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
