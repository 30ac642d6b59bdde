#!/usr/bin/env bash
# Installs what is missing, then configures and builds into build/: the
# given targets, or everything (tests included) when none is given.
#
#   build.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
  scripts/setup.sh
elif ! scripts/setup.sh 2>/dev/null; then
  sudo scripts/setup.sh
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ $# -gt 0 ]; then
  cmake --build build -j"$(nproc)" --target "$@"
else
  cmake --build build -j"$(nproc)"
fi
