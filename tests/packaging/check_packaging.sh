#!/usr/bin/env bash
# Checks the program's desktop integration files and its Debian package.
# Usage: check_packaging.sh metadata SOURCE_DIR BUILD_DIR
#        check_packaging.sh package SOURCE_DIR BUILD_DIR PROGRAM BINDIR  (PROGRAM "none": not built)
#        check_packaging.sh debian SOURCE_DIR BUILD_DIR
#        check_packaging.sh windows SOURCE_DIR BUILD_DIR OUT_DIR ARCH VERSION OBJDUMP WINDRES
#        check_packaging.sh windows-installer SOURCE_DIR OUT_DIR ARCH VERSION WINE...
# "metadata" validates the desktop entry and the AppStream file generated into BUILD_DIR and the
# ids that tie them to the icons, and checks that the version, the copyright's licence text and the
# changelog agree.
# "package" builds the .deb with CPack and compares its contents with a `cmake --install` into a
# staging directory; it is skipped when the program itself is not built.
# "debian" builds the .deb of a Debian-layout build (scripts/package.sh) and holds it to Debian's
# rules: lintian with no error or warning, and a hardened binary under hardening-check.
# "windows" makes the ZIP and the installer of a Windows build with CPack into OUT_DIR and checks
# their names, the ZIP's files, and the program in it: a GUI executable of ARCH (win32 or win64)
# that imports only Windows' own DLLs and carries its icon, its version information in U.S.
# English and Simplified Chinese with the desktop entry's texts, and its manifest; and that the
# installer's manifest asks for no elevation.
# "windows-installer" runs the installer of OUT_DIR silently in English under WINE
# (tests/win32/wine.sh ARCH DIR), checks the files in the user's own programs folder, the
# uninstaller's manifest, the Start menu entry and its description, and the uninstaller's registry
# key, then uninstalls silently as Apps & features would and checks that all of it is gone. (The
# end-to-end tests install into a folder given by /D= and play the game, and go through the
# installer's pages.)
# Each exits 77 (skipped) when a tool it needs is missing, or Wine cannot run the installer here.
set -euo pipefail

mode=$1
src=$2
id=io.github.ulvreth.Ulvreth2048
fail() { echo "FAIL: $*" >&2; exit 1; }
need() {
    local tool
    for tool; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
    done
}

check_metadata() {
    local pkg=$src/packaging generated=$3/packaging
    local metainfo=$generated/$id.metainfo.xml
    need desktop-file-validate appstreamcli file
    desktop-file-validate "$pkg/$id.desktop"
    appstreamcli validate --no-net "$metainfo"

    grep -qx "Icon=$id" "$pkg/$id.desktop" || fail "desktop entry's Icon is not $id"
    grep -qx "Exec=ulvreth-2048" "$pkg/$id.desktop" || fail "desktop entry does not start ulvreth-2048"
    grep -q "<id>$id</id>" "$metainfo" || fail "AppStream id is not $id"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
        || fail "AppStream launchable does not name $id.desktop"

    # One version everywhere: the project's, the changelog's newest entry, and the newest
    # AppStream release and the manual page's header, both dated as that entry.
    local version date
    version=$(sed -n 's/^project(ulvreth-2048 VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
    [ -n "$version" ] || fail "no project version in CMakeLists.txt"
    head -n 1 "$pkg/changelog" | grep -q "^ulvreth-2048 ($version) " \
        || fail "the changelog's newest entry is not of version $version"
    # The day as written, whatever the time zone: "Sat, 12 Dec 2026 ..." is 2026-12-12.
    date=$(sed -n '0,/^ -- /s/^ -- .*>  [A-Z][a-z]*, \([^:]*\) [0-9:]* .*/\1/p' "$pkg/changelog")
    [ -n "$date" ] && date=$(date -d "$date" +%F) || fail "the changelog's newest entry has no date"
    grep -m 1 '<release ' "$metainfo" | grep -q "version=\"$version\" date=\"$date\"" \
        || fail "the newest AppStream release is not version $version of $date"
    grep -q "^\.TH ULVRETH-2048 6 $date \"ulvreth-2048 $version\"" "$generated/ulvreth-2048.6" \
        || fail "the manual page is not of section 6, version $version and date $date"
    # The copyright file carries the licence text of LICENSE, as Debian's format writes it.
    diff -u <(sed -n '5,$p' "$src/LICENSE") \
            <(tac "$pkg/copyright" | sed '/^License: Expat$/q' | tac | tail -n +2 \
              | sed -e 's/^ //' -e 's/^\.$//') \
        || fail "the licence text of packaging/copyright differs from LICENSE"

    file "$pkg/icons/$id.png" | grep -q 'PNG image data, 256 x 256' \
        || fail "icons/$id.png is not a 256 x 256 PNG"
    # The window icon resource: the 64 px icon's raw RGBA pixels, uncompressed, under
    # :/icons/ulvreth-2048.rgba.
    grep -q "<qresource prefix=\"/icons\">" "$pkg/icon.qrc" || fail "icon.qrc lacks the /icons prefix"
    grep -q "<file alias=\"ulvreth-2048.rgba\" compression-algorithm=\"none\">icons/window-64.rgba</file>" \
        "$pkg/icon.qrc" || fail "icon.qrc does not map ulvreth-2048.rgba to icons/window-64.rgba"
    [ "$(stat -c %s "$pkg/icons/window-64.rgba")" -eq $((64 * 64 * 4)) ] \
        || fail "icons/window-64.rgba is not 64 × 64 RGBA pixels"
}

# Prints "d PATH" for directories and "MODE PATH" for everything else, sorted.
normalise_listing() {
    awk '{ sub(/^\.\/?/, "", $2); sub(/\/$/, "", $2); if ($2 == "") next;
           print (substr($1, 1, 1) == "d" ? "d" : $1), $2 }' | LC_ALL=C sort
}

# Builds the package of BUILD_DIR into $tmp/cpack and sets deb to its path.
make_deb() {
    local build=$1
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/cpack" >"$tmp/cpack.log" 2>&1 \
        || { cat "$tmp/cpack.log"; fail "cpack failed"; }
    local debs=("$tmp"/cpack/*.deb)
    [ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
    deb=${debs[0]}
}

check_package() {
    local build=$3 program=$4 bindir=$5
    if [ "$program" = none ]; then
        echo "SKIP: the program is not built (ULVRETH_BUILD_GUI off), so there is nothing to package"
        exit 77
    fi
    [ -x "$program" ] || fail "$program is missing: build the project first"
    need cpack dpkg-deb appstreamcli

    make_deb "$build"
    DESTDIR=$tmp/stage cmake --install "$build" --prefix /usr --strip >"$tmp/install.log" \
        || { cat "$tmp/install.log"; fail "cmake --install failed"; }

    [ "$(dpkg-deb -f "$deb" Package)" = ulvreth-2048 ] || fail "package is not named ulvreth-2048"
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    # libqt6widgets6 and libc6 come from dpkg-shlibdeps; the others are named by hand.
    for needed in libqt6widgets6 libc6 fonts-wqy-microhei qt6-qpa-plugins qt6-translations-l10n; do
        grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
    done
    [ "$(dpkg-deb -f "$deb" Recommends)" = qt6-wayland ] \
        || fail "Recommends is not qt6-wayland: $(dpkg-deb -f "$deb" Recommends)"

    dpkg-deb -c "$deb" | awk '{ print $1, $6 }' | normalise_listing >"$tmp/package.txt"
    (cd "$tmp/stage" && find . -mindepth 1 -printf '%M %P\n') | normalise_listing >"$tmp/installed.txt"
    diff -u "$tmp/installed.txt" "$tmp/package.txt" \
        || fail "the package's files differ from those of cmake --install (- installed, + package)"

    for path in "usr/$bindir/ulvreth-2048" \
                "usr/share/applications/$id.desktop" \
                "usr/share/metainfo/$id.metainfo.xml" \
                "usr/share/icons/hicolor/scalable/apps/$id.svg" \
                "usr/share/icons/hicolor/256x256/apps/$id.png" \
                usr/share/man/man6/ulvreth-2048.6.gz \
                usr/share/doc/ulvreth-2048/changelog.gz \
                usr/share/doc/ulvreth-2048/copyright; do
        grep -q " $path\$" "$tmp/package.txt" || fail "package lacks $path"
    done
    grep -qx -- "-rwxr-xr-x usr/$bindir/ulvreth-2048" "$tmp/package.txt" \
        || fail "usr/$bindir/ulvreth-2048 is not installed executable"

    dpkg-deb -x "$deb" "$tmp/unpacked"
    diff -r "$tmp/stage" "$tmp/unpacked" || fail "the package's file contents differ from the install"
    # The installed tree as a whole: metadata, desktop entry and icon found where they belong.
    appstreamcli validate-tree --no-net "$tmp/unpacked" || fail "installed tree does not validate"
}

check_debian() {
    need cpack dpkg-deb lintian hardening-check
    make_deb "$3"
    [ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package's section is not games"
    # The desktop entry starts the program by name, from /usr/games on the PATH of a Debian session.
    dpkg-deb -c "$deb" >"$tmp/contents.txt"
    grep -q ' \./usr/games/ulvreth-2048$' "$tmp/contents.txt" || fail "no usr/games/ulvreth-2048"
    lintian --fail-on error,warning --display-level '>=info' "$deb" \
        || fail "lintian reports errors or warnings"
    dpkg-deb -x "$deb" "$tmp/unpacked"
    # Control-flow protection is left out: Debian 12's hardening flags do not ask for it.
    hardening-check --nocfprotection "$tmp/unpacked/usr/games/ulvreth-2048" \
        || fail "the packaged program is not hardened"
}

check_windows() {
    local build=$3 out=$4 arch=$5 version=$6 objdump=$7 windres=$8
    local name=ulvreth-2048-$version-$arch
    need cpack file python3 "$objdump" "$windres"
    rm -rf "$out"
    cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out.log" 2>&1 \
        || { cat "$out.log"; fail "cpack failed"; }
    diff -u <(printf '%s\n' "$name-setup.exe" "$name.zip") \
            <(cd "$out" && find . -maxdepth 1 -type f -printf '%P\n' | LC_ALL=C sort) \
        || fail "the packages are not named $name.zip and $name-setup.exe (- wanted, + made)"

    # The ZIP holds one folder: the program and its licence, no DLL beside it.
    diff -u <(printf '%s\n' "$name/LICENSE.txt" "$name/ulvreth-2048.exe") \
            <(cmake -E tar tf "$out/$name.zip" | LC_ALL=C sort) \
        || fail "the ZIP's files differ (- wanted, + in it)"
    mkdir "$out/zip"
    (cd "$out/zip" && cmake -E tar xf "../$name.zip")
    local program=$out/zip/$name/ulvreth-2048.exe kind
    kind="PE32 executable (GUI) Intel 80386"
    [ "$arch" = win64 ] && kind="PE32+ executable (GUI) x86-64"
    file "$program" | grep -q ": $kind" || fail "the program is not a $kind: $(file -b "$program")"
    file "$out/$name-setup.exe" | grep -q ": $kind" \
        || fail "the installer is not a $kind: $(file -b "$out/$name-setup.exe")"

    local dlls foreign
    local system='kernel32|user32|gdi32|ole32|oleacc|oleaut32|msvcrt|advapi32|shell32|shlwapi'
    system+='|comctl32|uxtheme|dwmapi|imm32|shcore|uiautomationcore|msimg32|winmm|version'
    dlls=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
    echo "imports: $(tr '\n' ' ' <<<"$dlls")"
    foreign=$(grep -Eivx "($system)\.dll" <<<"$dlls" || true)
    [ -z "$foreign" ] || fail "the program imports DLLs that are not Windows' own: $foreign"
    # It runs on Windows 7: what later versions added (DPI per monitor or window, UI Automation's
    # functions) is looked up at run time, never imported.
    local later='GetDpiFor(Window|System|Monitor)|SetProcessDpiAwareness(Context)?'
    later+='|SetThreadDpiAwarenessContext|AdjustWindowRectExForDpi|GetSystemMetricsForDpi'
    later+='|EnableNonClientDpiScaling|Uia[A-Za-z]+'
    local newer
    newer=$("$objdump" -p "$program" | grep -Eow "$later" | sort -u | tr '\n' ' ' || true)
    [ -z "$newer" ] || fail "the program imports functions that Windows 7 lacks: $newer"

    # Resources: the icon group 1 with every image of the icon, the version information, the
    # manifest; and their texts.
    local icons
    icons=$(od -An -tu2 -j4 -N2 "$src/packaging/icons/ulvreth-2048.ico")
    diff -u <(for ((i = 1; i <= icons; i++)); do echo "$i 3 /* RT_ICON */"; done
              printf '%s\n' "1 14 /* RT_GROUP_ICON */" "1 VERSIONINFO" "1 24 /* RT_MANIFEST */") \
            <("$windres" -i "$program" -O rc | grep -E '^[0-9]+ [0-9A-Z]') \
        || fail "the program's resources differ (- wanted, + in it)"
    # The version information in U.S. English and in Simplified Chinese, each with the desktop
    # entry's name and comment of its language.
    "$windres" -i "$program" -O rc >"$out/resources.rc"
    grep -Eqx '[[:space:]]*VALUE "Translation", 0x409, 1200, 0x804, 1200' "$out/resources.rc" \
        || fail "the version information's translations are not U.S. English and Simplified" \
                "Chinese, in Unicode: $(grep '"Translation"' "$out/resources.rc")"
    local block field values
    for block in 040904B0 "080404B0[zh_CN]"; do
        values=$(python3 "$src/tests/packaging/version_info.py" "${block:0:8}" <"$out/resources.rc")
        for field in "ProductName=$(desktop_value "Name${block:8}")" \
                     "Comments=$(desktop_value "Comment${block:8}")" \
                     "OriginalFilename=ulvreth-2048.exe" "FileVersion=$version" \
                     "ProductVersion=$version"; do
            grep -qxF "$field" <<<"$values" \
                || fail "the version information's ${field%%=*} in block ${block:0:8} is not" \
                        "'${field#*=}': $(grep "^${field%%=*}=" <<<"$values")"
        done
    done
    for text in '>true/pm</dpiAware>' '>PerMonitorV2, PerMonitor</dpiAwareness>' \
                'level="asInvoker"' \
                'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
                '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>'; do
        grep -qaF "$text" "$program" || fail "the program's manifest lacks $text"
    done
    # The installer's own manifest, which NSIS writes, asks for no elevation.
    [ "$(execution_levels "$out/$name-setup.exe")" = asInvoker ] \
        || fail "the installer's manifest asks for '$(execution_levels "$out/$name-setup.exe")'," \
                "not for asInvoker alone"
}

# A value of the desktop entry (Name, Comment[zh_CN], ...).
desktop_value() {
    awk -v key="$1=" 'index($0, key) == 1 { print substr($0, length(key) + 1); exit }' \
        "$src/packaging/$id.desktop"
}

# The execution levels that the manifests in an executable ask for, one a line.
execution_levels() {
    grep -ao '<requestedExecutionLevel [^>]*>' "$1" | sed 's/.* level="\([A-Za-z]*\)".*/\1/'
}

# Runs a Windows program under Wine; a Wine that cannot run here skips the test.
windows() {
    local status=0
    "${wine_command[@]}" run "$@" || status=$?
    [ "$status" -ne 77 ] || exit 77
    return "$status"
}

# The value of NAME under the uninstaller's key, or nothing.
registry() {
    windows reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' \
        | sed -n "s/^ *$1 *REG_[A-Z]* *//p" || true
}

check_windows_installer() {
    local out=$3 arch=$4 version=$5
    wine_command=("${@:6}")
    need python3
    local prefix setup key location folder
    prefix=$(realpath -m "${wine_command[-1]}")/prefix
    setup=$out/ulvreth-2048-$version-$arch-setup.exe
    key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ulvreth 2048'
    [ -f "$setup" ] || fail "$setup is missing: packaging.windows makes it"

    # In English, whatever the machine's language.
    LC_ALL=C.UTF-8 windows "$setup" /S || fail "the silent install failed"
    location=$(registry InstallLocation)
    [[ "$location" =~ ^C:\\users\\[^\\]+\\AppData\\Local\\Programs\\Ulvreth\ 2048$ ]] \
        || fail "installed to '$location', not %LOCALAPPDATA%\\Programs\\Ulvreth 2048"
    folder=$prefix/drive_c/$(tr '\\' / <<<"${location#C:\\}")
    diff -u <(printf '%s\n' LICENSE.txt Uninstall.exe ulvreth-2048.exe) \
            <(cd "$folder" && find . -type f -printf '%P\n' | LC_ALL=C sort) \
        || fail "the installed files differ (- wanted, + installed)"
    local menus=("$prefix"/drive_c/users/*/AppData/Roaming/Microsoft/Windows/"Start Menu"/Programs)
    local shortcut="${menus[0]}/Ulvreth 2048.lnk"
    [ -f "$shortcut" ] || fail "no Start menu entry Ulvreth 2048"
    grep -qaF "ulvreth-2048.exe" "$shortcut" \
        || fail "the Start menu entry does not start the program"
    # Its description, held in UTF-16, is the desktop entry's Comment.
    python3 -c 'import sys
sys.exit(sys.argv[2].encode("utf-16-le") not in open(sys.argv[1], "rb").read())' \
        "$shortcut" "$(desktop_value Comment)" \
        || fail "the Start menu entry's description is not the desktop entry's Comment"
    # The uninstaller, written by the installer, asks for no elevation either.
    [ "$(execution_levels "$folder/Uninstall.exe")" = asInvoker ] \
        || fail "the uninstaller's manifest asks for '$(execution_levels "$folder/Uninstall.exe")'"

    local uninstaller="\"$location\\Uninstall.exe\"" size
    for value in "DisplayName=Ulvreth 2048" "DisplayVersion=$version" \
                 "Publisher=the Ulvreth 2048 developers" "DisplayIcon=$location\\ulvreth-2048.exe" \
                 "InstallLocation=$location" "UninstallString=$uninstaller" \
                 "QuietUninstallString=$uninstaller /S" "NoModify=0x1" "NoRepair=0x1"; do
        [ "$(registry "${value%%=*}")" = "${value#*=}" ] \
            || fail "${value%%=*} is '$(registry "${value%%=*}")', not '${value#*=}'"
    done
    size=$(registry EstimatedSize)
    [ $((size)) -ge $(($(stat -c %s "$folder/ulvreth-2048.exe") / 1024)) ] \
        || fail "EstimatedSize $size KiB is less than the program's size"

    # As Apps & features does: the quiet uninstall command. The uninstaller goes on from a copy of
    # itself in the temporary folder and returns at once, so its work is waited for.
    windows "$location\\Uninstall.exe" /S || fail "the silent uninstall failed"
    local waited=0
    while [ -e "$folder" ] && [ "$waited" -lt 60 ]; do
        sleep 0.5
        waited=$((waited + 1))
    done
    [ ! -e "$folder" ] || fail "the uninstaller left $folder: $(ls -A "$folder")"
    [ ! -e "$shortcut" ] || fail "the uninstaller left the Start menu entry"
    ! windows reg query "$key" >/dev/null 2>&1 || fail "the uninstaller left $key"
}

case $mode in
    metadata) check_metadata "$@" ;;
    package) check_package "$@" ;;
    debian) check_debian "$@" ;;
    windows) check_windows "$@" ;;
    windows-installer) check_windows_installer "$@" ;;
    *) fail "unknown mode $mode" ;;
esac
echo "OK: $mode"
