#!/usr/bin/env bash
# The readers of files of signals and codes on files of the largest size they
# take (4 MiB), against the target of one second each:
#   read     every reader on every shape of file, in the reading thread's
#            CPU time (kt-read-bench, see bench/readbench.cpp)
#   import   `irtool remote import FILE --all` on each file of codes, against
#            a headless virtual remote: reading, converting every signal and
#            matching its name, in the process's CPU time (user + system)
# CPU time, not the clock's, so that other programs on the machine weigh on
# no figure; the clock's time is shown beside it.
#
#   bench/readfiles.sh [--build DIR] [--runs N]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build"
runs=3
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    *) echo "usage: bench/readfiles.sh [--build DIR] [--runs N]" >&2; exit 64 ;;
  esac
done
[ "$runs" -ge 1 ] 2>/dev/null || { echo "--runs needs a whole number" >&2; exit 64; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing: apt-get install time" >&2; exit 2; }

[ -f "$build/CMakeCache.txt" ] || cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target kt-read-bench irtool urc-sim irshape -j"$(nproc)" >/dev/null
bin="$build/bin"

work="$(mktemp -d /tmp/kt-readfiles.XXXXXX)"
remote=""
cleanup() {
  [ -n "$remote" ] && kill "$remote" 2>/dev/null && wait "$remote" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

echo "kt-read-bench, best of $runs, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
status=0
"$bin/kt-read-bench" --runs "$runs" --keep "$work/files" || status=1

"$bin/urc-sim" --headless --socket "$work/remote.sock" --memory "$work/remote.img" >"$work/remote.log" 2>&1 &
remote=$!
for _ in $(seq 200); do [ -S "$work/remote.sock" ] && break; sleep 0.02; done
[ -S "$work/remote.sock" ] || { echo "urc-sim did not start: $(cat "$work/remote.log")" >&2; exit 1; }
export HLV718_SOCKET="$work/remote.sock"

echo
echo "irtool remote import FILE --all, best of $runs"
echo "       shape               cpu_s  wall_s"
for shape in ir-data-lines ir-raw-blocks ir-parsed-blocks lirc-code-lines lirc-codes pronto-lines pronto-long-code \
  blank-lines; do
  best=""
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%U %S %e" -o "$work/time" "$bin/irtool" remote import "$work/files/$shape" --all \
      >"$work/out" 2>&1 || true
    # The last line: a failing import puts a line of its status before it.
    read -r user sys wall < <(tail -1 "$work/time")
    figure="$(awk -v u="$user" -v s="$sys" -v w="$wall" 'BEGIN{printf "%.3f %.3f", u + s, w}')"
    if [ -z "$best" ] || awk -v a="$figure" -v b="$best" 'BEGIN{split(a, x, " "); split(b, y, " "); exit !(x[1] < y[1])}'; then
      best="$figure"
    fi
  done
  verdict="$(awk -v f="$best" 'BEGIN{split(f, x, " "); print (x[1] < 1.0 ? "ok" : "SLOW")}')"
  [ "$verdict" = ok ] || status=1
  printf 'import %-17s %7s %7s %-4s   %s\n' "$shape" ${best} "$verdict" "$(tail -1 "$work/out" | cut -c1-90)"
done
echo "target: every import under 1.0 s of CPU: $([ $status -eq 0 ] && echo met || echo NOT MET)"
exit $status
