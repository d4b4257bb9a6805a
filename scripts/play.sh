#!/usr/bin/env bash
# Installs what is missing, builds the game alone (no tests, no benchmarks) into build-play/, and
# starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh scripts/packages-play.txt
cmake -S . -B build-play -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DULVRETH_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-play --target ulvreth-2048
exec build-play/bin/ulvreth-2048
