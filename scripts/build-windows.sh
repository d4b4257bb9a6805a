#!/usr/bin/env bash
# Cross-builds the Windows program and its tests for 32-bit x86 and x64 (presets win32 and win64:
# Release, warnings as errors) into build-win32/ and build-win64/, then makes each one's portable
# ZIP and installer with CPack there and prints their paths. Testing is scripts/test.sh's windows
# phase.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh scripts/packages-windows.txt
for preset in win32 win64; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    (cd "build-$preset" && cpack) | sed -n 's/^CPack: - package: \(.*\) generated\.$/Built: \1/p'
done
file build-win32/bin/ulvreth-2048.exe | grep -q 'PE32 executable (GUI) Intel 80386' ||
    { echo "build-win32/bin/ulvreth-2048.exe is no 32-bit x86 GUI program" >&2; exit 1; }
