#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test in phases: the ordinary build (plain); the
# Debian package's configuration (scripts/package.sh), its suite but the end-to-end runs, lintian
# included (package); that suite built by Clang (clang); the whole suite under the asan and tsan
# presets (build-*/); the Windows program cross-built for 32-bit x86 and x64, its suites and the
# end-to-end runs under Wine (windows). All with warnings as errors. --quick runs the plain phase
# alone. Temporary files of the tests and of the tools they run go to build/tmp; at the end, any
# file that the tests recorded making in /tmp (an X server's lock file and socket) and left there
# fails the script, named. Each phase prints how long it took; a failed phase does not stop the
# later ones but fails the script; the last line counts the tests passed, failed and skipped in
# all phases.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
quick=false
if [ "${1:-}" = "--quick" ]; then
    quick=true
fi
scripts/install-deps.sh scripts/packages-play.txt scripts/packages-build.txt \
    scripts/packages-test.txt || exit 1

export TMPDIR="$PWD/build/tmp" ULVRETH_E2E_TMP_RECORD="$PWD/build/tmp/made-in-tmp"
rm -rf "$TMPDIR" && mkdir -p "$TMPDIR" && : >"$ULVRETH_E2E_TMP_RECORD" || exit 1
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
passed=0 failed=0 skipped=0 phases=0 failed_phases=() summary=()

# phase NAME COMMAND...: runs the command, its output also kept to count the tests CTest ran.
phase() {
    local name=$1 started=$SECONDS status=0
    shift
    echo "=== phase $name"
    "$@" 2>&1 | tee "$logs/$name.log" || status=$?
    local took=$((SECONDS - started))
    local total fail skip
    # Summed over the phase's CTest runs.
    total=$(sed -n 's/.*tests passed, [0-9]* tests\? failed out of \([0-9]*\).*/\1/p' \
        "$logs/$name.log" | awk '{ n += $1 } END { print n + 0 }')
    fail=$(sed -n 's/.*tests passed, \([0-9]*\) tests\? failed out of.*/\1/p' \
        "$logs/$name.log" | awk '{ n += $1 } END { print n + 0 }')
    skip=$(grep -Ec '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$logs/$name.log")
    total=${total:-0} fail=${fail:-0}
    passed=$((passed + total - fail - skip)) failed=$((failed + fail)) skipped=$((skipped + skip))
    phases=$((phases + 1))
    local verdict=passed
    if [ "$status" -ne 0 ]; then
        verdict="FAILED (status $status)"
        failed_phases+=("$name")
    fi
    summary+=("$(printf '%-8s %3d min %02d s  %3d tests, %d failed, %d skipped  %s' "$name" \
        $((took / 60)) $((took % 60)) "$total" "$fail" "$skip" "$verdict")")
    # CTest's list of failures, repeated here because a phase's own output may have scrolled away.
    while read -r line; do
        summary+=("         $line")
    done < <(sed -n '/^The following tests FAILED:/,/^Errors while running CTest/{
        /^[[:space:]]*[0-9]* - /p}' "$logs/$name.log")
    echo "=== phase $name: $verdict in $((took / 60)) min $((took % 60)) s"
}

# The end-to-end runs of the Windows program under Wine (label wine) are the windows phase's.
# Those runs spend about half their time waiting on the game's timed steps and on the servers, so
# one test more than the cores keeps the cores busy. Under the sanitizers, which slow the game
# several times over, the fade's frames grow too few to sample with one more: those phases keep
# one test per core.
plain() {
    scripts/build.sh &&
        ctest --test-dir build --output-on-failure -j "$(($(nproc) + 1))" -LE wine
}
package() {
    scripts/package.sh -DCMAKE_COMPILE_WARNING_AS_ERROR=ON &&
        ctest --test-dir build-deb --output-on-failure -j 2 -LE e2e
}
# preset NAME [WRAPPER...]: configures, builds and tests a CMake preset, the tests run by WRAPPER.
preset() {
    local name=$1
    shift
    cmake --preset "$name" >/dev/null && cmake --build --preset "$name" -j 2 &&
        "$@" ctest --preset "$name" -j 2
}

# The Windows program and its tests cross-built for both architectures, with their packages
# (scripts/build-windows.sh); each suite run under Wine, the 32-bit one skipped, saying why, where
# this machine cannot execute 32-bit programs; then the end-to-end runs.
windows() {
    local status=0 preset
    scripts/build-windows.sh || return 1
    for preset in win32 win64; do
        ctest --preset "$preset" -j 2 || status=1
        # CTest shows no output of a skipped test: its reason, once.
        grep -h '^SKIP: ' "build-$preset/Testing/Temporary/LastTest.log" | sort -u \
            | sed "s/^/$preset: /"
    done
    windows_e2e || status=1
    return $status
}
# The end-to-end runs of the Windows program under Wine (tests/e2e/test_wine.py, label wine): the
# Linux build, given both Windows builds, runs them on displays of its own.
windows_e2e() {
    cmake --preset default -DULVRETH_WIN32_BUILD_DIR="$PWD/build-win32" \
        -DULVRETH_WIN64_BUILD_DIR="$PWD/build-win64" >/dev/null &&
        cmake --build --preset default --target window_texts &&
        ctest --test-dir build --output-on-failure -j 2 -L wine
}

started=$SECONDS
phase plain plain
if [ "$quick" = false ]; then
    phase package package
    phase clang preset clang
    phase asan preset asan
    phase tsan preset tsan
    phase windows windows
fi
# What the tests recorded making in /tmp and is still there, the same file (stat's
# device:inode:change time): a later file at that path is another program's.
left_in_tmp=()
while read -r id path; do
    if [ "$(stat -c %d:%i:%Z "$path" 2>/dev/null)" = "$id" ]; then
        left_in_tmp+=("$path")
    fi
done <"$ULVRETH_E2E_TMP_RECORD"
if [ ${#left_in_tmp[@]} -gt 0 ]; then
    failed_phases+=(tmp)
    summary+=("left in /tmp by the tests: ${left_in_tmp[*]}")
fi
echo "=== summary"
printf '%s\n' "${summary[@]}"
took=$((SECONDS - started))
echo "tests: $passed passed, $failed failed, $skipped skipped in $phases phase(s)," \
    "$((took / 60)) min $((took % 60)) s${failed_phases[*]:+; failed phases: ${failed_phases[*]}}"
[ ${#failed_phases[@]} -eq 0 ]
