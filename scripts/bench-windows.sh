#!/usr/bin/env bash
# Builds the Windows program in Release and the stock Win32 window it is measured against, for
# 32-bit x86 where this machine runs Wine's 32-bit loader, else for x64, into
# build-bench-<win32|win64>/ (BENCH_BUILD_PREFIX changes the folder's name before the dash), then
# measures their start-up and memory under Wine (bench/wine_measure.py; extra arguments go to it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh scripts/packages-play.txt scripts/packages-windows.txt \
    scripts/packages-test.txt

preset=win64
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
    preset=win32
fi
build="$PWD/${BENCH_BUILD_PREFIX:-build-bench}-$preset"
cmake --preset "$preset" -B "$build" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j2 --target ulvreth-2048 >/dev/null
# The stock window, cross-built with the game's toolchain and given the game's manifest.
toolchain=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:FILEPATH=//p' "$build/CMakeCache.txt")
cmake -S bench/windows -B "$build/bench" -G Ninja --toolchain "$toolchain" \
    -DULVRETH_MANIFEST="$build/packaging/windows/ulvreth-2048.manifest" >/dev/null
cmake --build "$build/bench" -j2 >/dev/null
exec /usr/bin/python3 bench/wine_measure.py "--$preset" "$build" "$@"
