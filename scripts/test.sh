#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then builds the Debian package's
# configuration (scripts/package.sh) and runs its suite but the end-to-end runs, lintian included;
# then that suite built by Clang, and the whole suite under the asan and tsan presets (build-*/).
# All with warnings as errors. --quick skips all but the first build.
set -euo pipefail
cd "$(dirname "$0")/.."
quick=false
if [ "${1:-}" = "--quick" ]; then
    quick=true
fi
scripts/install-deps.sh scripts/packages-play.txt scripts/packages-build.txt scripts/packages-test.txt
scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"
if [ "$quick" = false ]; then
    scripts/package.sh -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    ctest --test-dir build-deb --output-on-failure -j 2 -LE e2e
    for preset in clang asan tsan; do
        cmake --preset "$preset" >/dev/null
        cmake --build --preset "$preset" -j 2
        ctest --preset "$preset" -j 2
    done
fi
