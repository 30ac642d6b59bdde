#!/usr/bin/env bash
# The end-to-end run against an installed copy: installs the build into a
# temporary prefix and runs e2e.sh on its bin/, so the installed programs
# must find their libraries and picture packs on their own.
#
#   installed.sh BUILD_DIR SHOTS_DIR
set -euo pipefail
build=$1
shots=$2
here=$(cd "$(dirname "$0")" && pwd)

if ! command -v Xvfb >/dev/null; then
  echo "e2e: SKIP: Xvfb is not installed (scripts/setup.sh installs it)"
  exit 77
fi
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" || { cat "$prefix/install.log"; exit 1; }
bash "$here/e2e.sh" "$prefix/bin" "$shots"
