#!/usr/bin/env bash
# Installs, builds and starts the virtual remote and keytutor beside it.
# Closing keytutor ends both.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display; start this from a desktop session (or set DISPLAY)" >&2
  exit 1
fi

runtime=$(mktemp -d)
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null; rm -rf "$runtime"' EXIT
export HLV718_SOCKET="$runtime/hlv718.sock"

build/bin/urc-sim --socket "$HLV718_SOCKET" &
sim=$!
for _ in $(seq 50); do [ -S "$HLV718_SOCKET" ] && break; sleep 0.1; done

build/bin/keytutor
