#!/usr/bin/env bash
# Builds the game (Release, in build/) and starts it with build/ as its working directory.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh play
# Tests and benchmarks need packages that playing does not; ./test.sh turns them back on.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZELMO_BUILD_TESTS=OFF -DZELMO_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target zelmo zelmo-data
mkdir -p build/logs
cd build
exec ./zelmo "$@"
