#!/usr/bin/env bash
# Runs Windows programs under Wine for the tests, in a Wine prefix, home and settings of the build's
# own: the user's ~/.wine, display and desktop settings are never touched.
# Usage: wine.sh ARCH DIR start [DPI]        creates or updates the prefix DIR/prefix, its screen
#                                            at DPI dots per inch (96 unless given), and starts
#                                            its display where Xvfb is installed
#        wine.sh ARCH DIR run PROGRAM ARGS... runs PROGRAM, exiting with its status
#        wine.sh ARCH DIR stop               ends the prefix's processes, its wineserver and display
# ARCH is win32 or win64. Exits 77 (skipped), naming the cause, where Wine is missing or where
# the machine cannot execute 32-bit x86 programs, as some virtual machines cannot.
set -euo pipefail

arch=$1 dir=$(realpath -m "$2") mode=$3
shift 3
case $arch in
    win32) loader=/usr/lib/wine/wine package=wine32 ;;
    win64) loader=/usr/lib/wine/wine64 package=wine64 ;;
    *) echo "wine.sh: ARCH must be win32 or win64, not $arch" >&2; exit 2 ;;
esac
server=
for candidate in /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver32; do
    if [ -x "$candidate" ] && "$candidate" --version >/dev/null 2>&1; then
        server=$candidate
        break
    fi
done

mkdir -p "$dir/home"
export WINEPREFIX=$dir/prefix WINEARCH=$arch WINELOADER=$loader WINESERVER=$server \
    WINEDEBUG=-all HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config \
    XDG_DATA_HOME=$dir/home/.local/share XDG_CACHE_HOME=$dir/home/.cache
# No Mono or Gecko download prompt while the prefix is made, no menu entries written for programs
# installed into it, no debugger waiting on a program that crashed, and no display of the user's:
# the prefix's own, where it has one.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"
unset DISPLAY WAYLAND_DISPLAY
if [ -s "$dir/display" ]; then
    DISPLAY=:$(cat "$dir/display")
    export DISPLAY
fi

# Ends the display that start left, by the process id it noted.
stop_display() {
    local pid
    pid=$(cat "$dir/xvfb.pid" 2>/dev/null) || return 0
    if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ]; then
        kill "$pid"
    fi
    rm -f "$dir/xvfb.pid" "$dir/display"
}

if [ "$mode" = stop ]; then
    if [ -n "$server" ] && [ -d "$WINEPREFIX" ]; then
        "$server" -k 2>/dev/null || true
        "$server" -w
    fi
    stop_display
    exit 0
fi

if [ ! -x "$loader" ]; then
    echo "SKIP: $package is missing ($loader)"
    exit 77
fi
if ! error=$("$loader" --version 2>&1 >/dev/null); then
    if [ "$arch" = win32 ]; then
        echo "SKIP: this machine cannot execute 32-bit x86 programs ($loader: ${error##*: })"
    else
        echo "SKIP: $loader does not run here: ${error##*: }"
    fi
    exit 77
fi
if [ -z "$server" ]; then
    echo "SKIP: no wineserver runs here (/usr/lib/wine/wineserver64 or wineserver32)"
    exit 77
fi

case $mode in
    start)
        # The windows' display: an X server of the prefix's own, on the first free number, big
        # enough for the game's window at 200 %.
        stop_display
        unset DISPLAY
        if command -v Xvfb >/dev/null; then
            Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3>"$dir/display" \
                </dev/null >"$dir/xvfb.log" 2>&1 &
            echo $! >"$dir/xvfb.pid"
            # It names its display once it takes connections, or ends.
            until [ -s "$dir/display" ] || ! kill -0 $! 2>/dev/null; do
                sleep 0.1
            done
            [ -s "$dir/display" ] || { echo "Xvfb did not start: $(cat "$dir/xvfb.log")"; exit 1; }
            DISPLAY=:$(cat "$dir/display")
            export DISPLAY
        fi
        "$loader" wineboot --init
        # No window manager runs there to frame windows, and the screen is at the DPI asked for.
        "$loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
        "$loader" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
            /d "${1:-96}" /f >/dev/null
        ;;
    run)
        exec "$loader" "$@"
        ;;
    *) echo "wine.sh: unknown mode $mode" >&2; exit 2 ;;
esac
