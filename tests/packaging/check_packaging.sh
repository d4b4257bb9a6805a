#!/usr/bin/env bash
# Checks the program's desktop integration files and its Debian package.
# Usage: check_packaging.sh metadata SOURCE_DIR BUILD_DIR
#        check_packaging.sh package SOURCE_DIR BUILD_DIR PROGRAM BINDIR  (PROGRAM "none": not built)
#        check_packaging.sh debian SOURCE_DIR BUILD_DIR
# "metadata" validates the desktop entry and the AppStream file generated into BUILD_DIR and the
# ids that tie them to the icons, and checks that the version, the copyright's licence text and the
# changelog agree.
# "package" builds the .deb with CPack and compares its contents with a `cmake --install` into a
# staging directory; it is skipped when the program itself is not built.
# "debian" builds the .deb of a Debian-layout build (scripts/package.sh) and holds it to Debian's
# rules: lintian with no error or warning, and a hardened binary under hardening-check.
# Each exits 77 (skipped) when a tool it needs is missing.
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
    for needed in libqt6widgets6 libc6 fonts-wqy-microhei qt6-qpa-plugins; do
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

case $mode in
    metadata) check_metadata "$@" ;;
    package) check_package "$@" ;;
    debian) check_debian "$@" ;;
    *) fail "unknown mode $mode" ;;
esac
echo "OK: $mode"
