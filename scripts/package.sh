#!/usr/bin/env bash
# Builds the Debian package as Debian builds its own: the whole tree in Release with the hardening
# flags of dpkg-buildflags, the game installed to /usr/games, into build-deb/, then CPack's .deb
# there. Extra arguments go to the CMake configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh scripts/packages-play.txt scripts/packages-build.txt
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_BINDIR=games \
    -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF "$@" >/dev/null
cmake --build build-deb
(cd build-deb && cpack -G DEB >/dev/null)
echo "Built: $(ls build-deb/ulvreth-2048_*.deb)"
