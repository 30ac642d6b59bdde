#!/usr/bin/env bash
# keytutor against its floors, measured side by side in one run:
#   start-up   exec to the first paint of the 1028 x 737 window, less the
#              500 ms pause (a preloaded probe finds both); floor: a bare Qt
#              program that decodes the same packs and shows such a window
#   peak       resident memory at that moment (VmHWM), the same floor
#   learn      the signal reaching the remote to the key record written,
#              through the real socket; floor: one link round trip
#   idle       CPU and context switches of keytutor and urc-sim over 30 s;
#              floor: a program asking the link state every 200 ms
#   convert    ConvertCode calls per second on one core over the pulse
#              bodies of the dev captures; floor: one pass reading each body
# Every figure comes from pairs taken in turn (keytutor, floor), so that a
# busy machine weighs on both alike; the table gives medians and ranges.
#
#   bench/run.sh [--pairs N] [--build DIR] [--data FILE.tsv]
#
# Needs Xvfb; mounts a tmpfs for the remote's memory image when it may
# (root), else uses /dev/shm and says so.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build"
pairs=10
data="${KT_IRDATA_DIR:-$here/../shared/irdata}/raw_signals_dev.tsv"
while [ $# -gt 0 ]; do
  case "$1" in
    --pairs) pairs="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    --data) data="$2"; shift 2 ;;
    *) echo "usage: bench/run.sh [--pairs N] [--build DIR] [--data FILE.tsv]" >&2; exit 64 ;;
  esac
done
[ "$pairs" -ge 1 ] 2>/dev/null || { echo "--pairs needs a whole number" >&2; exit 64; }
[ -f "$data" ] || { echo "no development captures at $data: give --data or set KT_IRDATA_DIR" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing: run scripts/setup.sh" >&2; exit 2; }

[ -f "$build/CMakeCache.txt" ] || cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target bench_tools -j"$(nproc)" >/dev/null
bin="$build/bin"
probe="$bin/libktprobe.so"

work="$(mktemp -d /tmp/kt-bench.XXXXXX)"
started=()
image_dir="$work/image"
mounted=""
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "$mounted" ] && umount "$image_dir" 2>/dev/null || true
  [ "$image_dir" != "$work/image" ] && rm -rf "$image_dir"
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$image_dir"
if mount -t tmpfs -o size=8m,mode=0700 kt-bench "$image_dir" 2>/dev/null; then
  mounted=1
  image_note="the remote's memory image on a tmpfs mounted for this run"
else
  image_dir="$(mktemp -d /dev/shm/kt-bench.XXXXXX)"
  image_note="mounting a tmpfs was refused: the remote's memory image is on /dev/shm (a tmpfs) instead"
fi

# keytutor's per-user folder (the movie file) on disk, as on a desk.
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# A private X server.
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
started+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# start_remote NAME: a headless virtual remote on $work/NAME.sock with a
# fresh memory image; its pid in $remote_pid.
start_remote() {
  "$bin/urc-sim" --headless --socket "$work/$1.sock" --memory "$image_dir/$1.img" >"$work/$1.log" 2>&1 &
  remote_pid=$!
  started+=("$remote_pid")
  for _ in $(seq 200); do [ -S "$work/$1.sock" ] && return 0; sleep 0.02; done
  echo "urc-sim did not start: $(cat "$work/$1.log")" >&2
  exit 1
}

# probe_run OUT MODE PROGRAM...: runs PROGRAM with the probe until its first
# paint (MODE startup) and leaves the probe's lines in OUT.
probe_run() {
  local out="$1" mode="$2"
  shift 2
  rm -f "$out"
  KT_PROBE_OUT="$out" KT_PROBE_MODE="$mode" KT_PROBE_PRELOAD="$probe" \
    timeout 30 "$bin/kt-bench" exec "$@" >/dev/null 2>>"$work/programs.log" || true
  grep -q '^painted ' "$out" 2>/dev/null || { echo "no first paint from $1: $(tail -3 "$work/programs.log")" >&2; exit 1; }
}

painted() { awk '/^painted /{print $'"$2"'; exit}' "$1"; }

pairs_file="$work/pairs"
: >"$pairs_file"

start_remote desk
export HLV718_SOCKET="$work/desk.sock"

# startup_pairs KEY [PLATFORM]: pair 0 warms the caches and is not counted;
# the order within a pair alternates.
startup_pairs() {
  local key="$1"
  for i in $(seq 0 "$pairs"); do
    local k="$work/k.probe" f="$work/f.probe"
    if [ $((i % 2)) -eq 0 ]; then
      probe_run "$k" startup "$bin/keytutor"; probe_run "$f" startup "$bin/kt-startup-floor"
    else
      probe_run "$f" startup "$bin/kt-startup-floor"; probe_run "$k" startup "$bin/keytutor"
    fi
    [ "$i" -eq 0 ] && continue
    echo "$key $(painted "$k" 2) $(painted "$f" 2)" >>"$pairs_file"
    if [ "$key" = startup ]; then
      echo "startup-pause $(painted "$k" 3) $(painted "$f" 3)" >>"$pairs_file"
      echo "startup-cpu $(painted "$k" 5) $(painted "$f" 5)" >>"$pairs_file"
      echo "peak $(awk -v a="$(painted "$k" 4)" -v b="$(painted "$f" 4)" 'BEGIN{printf "%.2f %.2f", a/1024, b/1024}')" >>"$pairs_file"
    fi
  done
}

echo "start-up and peak memory under Xvfb ($pairs pairs)..." >&2
startup_pairs startup
echo "start-up on the offscreen platform ($pairs pairs)..." >&2
QT_QPA_PLATFORM="offscreen:configfile=$here/cmake/offscreen-1280x800.json" startup_pairs startup-offscreen

echo "learn latency ($pairs pairs)..." >&2
start_remote learn
learn_out="$work/learn.probe"
rm -f "$learn_out"
HLV718_SOCKET="$work/learn.sock" KT_PROBE_OUT="$learn_out" KT_PROBE_MODE=learn KT_PROBE_PRELOAD="$probe" \
  "$bin/kt-bench" exec "$bin/keytutor" >/dev/null 2>>"$work/programs.log" &
learner=$!
started+=("$learner")
"$bin/kt-bench" learn "$work/learn.sock" "$learn_out" "$pairs" >>"$pairs_file"
kill "$learner" 2>/dev/null || true

echo "idle, 30 s..." >&2
idle_out="$work/idle.probe"
rm -f "$idle_out"
KT_PROBE_OUT="$idle_out" KT_PROBE_MODE=idle KT_PROBE_PRELOAD="$probe" \
  "$bin/kt-bench" exec "$bin/keytutor" >/dev/null 2>>"$work/programs.log" &
idler=$!
started+=("$idler")
desk_pid=${started[1]}
start_remote idle
HLV718_SOCKET="$work/idle.sock" "$bin/kt-bench" idle-floor &
idle_floor=$!
started+=("$idle_floor")
for _ in $(seq 300); do grep -q '^painted ' "$idle_out" 2>/dev/null && break; sleep 0.05; done
sleep 2
"$bin/kt-bench" idle "$idler" "$idle_floor" "$desk_pid" "$remote_pid" "$pairs" \
  "$(awk -v n="$pairs" 'BEGIN{printf "%.3f", 30 / n}')" >>"$pairs_file"

echo "conversion ($pairs pairs)..." >&2
"$bin/kt-bench" convert "$bin/libirshape.so" "$data" "$pairs" >>"$pairs_file" 2>>"$work/programs.log"

echo
echo "keytutor against its floor, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "$image_note; per-user folder on disk; start-up under Xvfb $DISPLAY"
"$bin/kt-bench" summary <"$pairs_file"
