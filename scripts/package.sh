#!/usr/bin/env bash
# Builds the game (Release, in build-package/) and packs what it installs into dist/:
#   dist/zelmo_VERSION_ARCH.deb      for apt (install with: sudo apt install ./dist/zelmo_*.deb)
#   dist/zelmo_VERSION_ARCH.tar.gz   the same tree (bin/, games/, libexec/, share/), to unpack anywhere
# The .deb's Maintainer comes from DEBFULLNAME and DEBEMAIL (cmake/ZelmoRelease.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh package
builddir=build-package
cmake -S . -B "$builddir" -DCMAKE_BUILD_TYPE=Release -DZELMO_BUILD_TESTS=OFF -DZELMO_BUILD_BENCH=OFF >/dev/null
cmake --build "$builddir" -j"$(nproc)"

rm -rf "$builddir/cpack"
(cd "$builddir" && cpack -B "$PWD/cpack" >/dev/null)
mkdir -p dist
for f in "$builddir"/cpack/*.deb "$builddir"/cpack/*.tar.gz; do
    cp "$f" dist/
    echo "dist/$(basename "$f")"
done
