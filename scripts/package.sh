#!/usr/bin/env bash
# Installs what is missing, builds the game with Debian's hardening flags and makes the .deb:
# build-package/marumichi_<version>_<arch>.deb, to install with apt.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
scripts/deps.sh
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# CMAKE_BUILD_TYPE None: the optimisation and hardening come from dpkg-buildflags alone.
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=None -DMARUMICHI_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build-package -j"$cores"
cmake --build build-package --target package
ls -l build-package/marumichi_*.deb
