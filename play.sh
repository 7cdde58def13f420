#!/usr/bin/env bash
# Builds the game (Release, in build/) and starts it with build/ as its working directory.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target zelmo
cmake --build build -j"$(nproc)" --target zelmo-data 2>/dev/null || true
mkdir -p build/logs
cd build
exec ./zelmo "$@"
