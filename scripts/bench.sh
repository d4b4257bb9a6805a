#!/usr/bin/env bash
# Builds the program and its benchmarks in Release into build-bench/, then measures them all and
# prints one table of figures beside their targets (bench/measure.py; extra arguments go to it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh scripts/packages-build.txt scripts/packages-test.txt

flags=()
# GCC 12 at -O3 reports a false -Wrestrict inside std::string concatenation (GCC bug 105651);
# keep it a warning here so that the optimised build goes through.
if "${CXX:-c++}" --version 2>/dev/null | grep -q 'Free Software Foundation'; then
    flags+=(-DCMAKE_CXX_FLAGS=-Wno-error=restrict)
fi
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "${flags[@]}" \
    >/dev/null
cmake --build build-bench -j2 >/dev/null
exec python3 bench/measure.py --build-dir build-bench "$@"
