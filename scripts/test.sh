#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test in phases: the ordinary build (plain); the
# Debian package's configuration (scripts/package.sh), its suite but the end-to-end runs, lintian
# included (package); that suite built by Clang (clang); the whole suite under the asan and tsan
# presets (build-*/), tsan's inside a D-Bus session bus of its own (dbus-run-session), as on a
# desktop. All with warnings as errors. --quick runs the plain phase alone.
# Each phase prints how long it took; a failed phase does not stop the later ones but fails the
# script; the last line counts the tests passed, failed and skipped in all phases.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
quick=false
if [ "${1:-}" = "--quick" ]; then
    quick=true
fi
scripts/install-deps.sh scripts/packages-play.txt scripts/packages-build.txt \
    scripts/packages-test.txt || exit 1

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
    total=$(sed -n 's/.*tests passed, [0-9]* tests\? failed out of \([0-9]*\).*/\1/p' \
        "$logs/$name.log" | tail -1)
    fail=$(sed -n 's/.*tests passed, \([0-9]*\) tests\? failed out of.*/\1/p' \
        "$logs/$name.log" | tail -1)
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

plain() {
    scripts/build.sh && ctest --test-dir build --output-on-failure -j "$(nproc)"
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

started=$SECONDS
phase plain plain
if [ "$quick" = false ]; then
    phase package package
    phase clang preset clang
    phase asan preset asan
    phase tsan preset tsan dbus-run-session --
fi
echo "=== summary"
printf '%s\n' "${summary[@]}"
took=$((SECONDS - started))
echo "tests: $passed passed, $failed failed, $skipped skipped in $phases phase(s)," \
    "$((took / 60)) min $((took % 60)) s${failed_phases[*]:+; failed phases: ${failed_phases[*]}}"
[ ${#failed_phases[@]} -eq 0 ]
