#!/usr/bin/env bash
# Builds the program and its benchmarks in Release into build-bench/, then measures them all and
# prints one table of figures beside their targets (bench/measure.py; extra arguments go to it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh scripts/packages-play.txt scripts/packages-build.txt scripts/packages-test.txt

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    >/dev/null
cmake --build build-bench -j2 >/dev/null
exec python3 bench/measure.py --build-dir build-bench "$@"
