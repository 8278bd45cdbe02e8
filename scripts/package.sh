#!/usr/bin/env bash
# Builds the Debian package of ZELT (programs, manual pages, documentation)
# into build-package/, installing with apt-get what the build needs.
#   ./scripts/package.sh         -> build-package/zelt_<version>_<arch>.deb
# Install it with:  sudo apt install ./build-package/zelt_*.deb
source "$(dirname "$0")/common.sh"
need_packages "${BASE_PACKAGES[@]}" dpkg-dev file
dir="$ROOT/build-package"
cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DZELT_BUILD_TESTS=OFF -DZELT_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)"
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/zelt_*.deb
