#!/usr/bin/env bash
# Installs, builds and starts the virtual remote with its front panel and
# keytutor beside it, speaking over a private socket. Closing keytutor ends
# both. The remote's memory is kept in the per-user folder, so learned keys
# are still there next time. Options given go to urc-sim, for example
#   scripts/run.sh --ir-device /dev/lirc0
set -euo pipefail
cd "$(dirname "$0")/.."
# Only what runs: the programs, their libraries and the picture packs.
scripts/build.sh programs

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display; start this from a desktop session (or set DISPLAY)" >&2
  exit 1
fi
# Both windows place themselves on the screen, which only X11 allows.
if [ -n "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=xcb
fi

runtime=$(mktemp -d) # 0700: only this user reaches the socket
sim= tutor=
cleanup() {
  local pid
  for pid in $tutor $sim; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$runtime"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
export HLV718_SOCKET="$runtime/hlv718.sock"

build/bin/urc-sim --socket "$HLV718_SOCKET" "$@" >"$runtime/urc-sim.out" &
sim=$!
for _ in $(seq 100); do
  grep -q '^urc-sim listening on ' "$runtime/urc-sim.out" && break
  if ! kill -0 "$sim" 2>/dev/null; then
    echo "run: the virtual remote did not start" >&2
    exit 1
  fi
  sleep 0.1
done
echo "run: the virtual remote listens on $HLV718_SOCKET"
echo "run: control it from another shell with: HLV718_SOCKET=$HLV718_SOCKET build/bin/urc-sim ctl COMMAND"

# In the background, so that a signal to this script ends both at once.
build/bin/keytutor &
tutor=$!
status=0
wait "$tutor" || status=$?
tutor=
exit "$status"
