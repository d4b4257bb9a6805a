#!/usr/bin/env bash
# Cross-builds the Windows program and its tests for 32-bit x86 and x64 (presets win32 and win64:
# Release, warnings as errors) into build-win32/ and build-win64/, the 32-bit tests only where the
# machine runs 32-bit programs, then makes each one's portable ZIP and installer with CPack there
# and prints their paths. Testing is scripts/test.sh's windows phase.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh scripts/packages-windows.txt
for preset in win32 win64; do
    cmake --preset "$preset" >/dev/null
    # Tests that cannot run here are not built: 32-bit ones where the machine cannot execute
    # 32-bit x86 programs (their runs report themselves skipped, saying so).
    targets=()
    if [ "$preset" = win32 ] && ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
        echo "win32: the program alone, without its tests: this machine cannot execute 32-bit" \
            "x86 programs"
        targets=(--target ulvreth-2048)
    fi
    cmake --build --preset "$preset" "${targets[@]}"
    (cd "build-$preset" && cpack) | sed -n 's/^CPack: - package: \(.*\) generated\.$/Built: \1/p'
done
file build-win32/bin/ulvreth-2048.exe | grep -q 'PE32 executable (GUI) Intel 80386' ||
    { echo "build-win32/bin/ulvreth-2048.exe is no 32-bit x86 GUI program" >&2; exit 1; }
