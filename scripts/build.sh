#!/usr/bin/env bash
# Configures and builds the whole project into build/ (the default preset: RelWithDebInfo,
# warnings as errors).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default
