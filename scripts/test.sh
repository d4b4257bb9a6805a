#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then builds and runs the whole suite again
# under AddressSanitizer with UndefinedBehaviorSanitizer and under ThreadSanitizer (the asan and
# tsan presets, in build-asan/ and build-tsan/). --quick skips the sanitizer runs.
set -euo pipefail
cd "$(dirname "$0")/.."
quick=false
if [ "${1:-}" = "--quick" ]; then
    quick=true
fi
scripts/install-deps.sh scripts/packages-build.txt scripts/packages-test.txt
scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"
if [ "$quick" = false ]; then
    for preset in asan tsan; do
        cmake --preset "$preset" >/dev/null
        cmake --build --preset "$preset" -j 2
        ctest --preset "$preset" -j 2
    done
fi
