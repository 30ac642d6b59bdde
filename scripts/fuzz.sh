#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs one of
# them (or each in turn with "all") for SECONDS:
#   scripts/fuzz.sh TARGET|all SECONDS [libFuzzer options...]
# Targets: convertcode pulsetext signalfile memoryimage linkrequest.
# The corpus grows in build-fuzz/corpus/TARGET; a crashing input is left in
# build-fuzz/ as crash-* and the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(convertcode pulsetext signalfile memoryimage linkrequest)
if [ $# -lt 2 ] || ! [[ $2 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET|all SECONDS [libFuzzer options...]   (targets: ${targets[*]})" >&2
  exit 2
fi
target=$1 seconds=$2
shift 2
if [ "$target" = all ]; then
  run=("${targets[@]}")
elif [[ " ${targets[*]} " == *" $target "* ]]; then
  run=("$target")
else
  echo "fuzz: no target '$target' (targets: ${targets[*]})" >&2
  exit 2
fi

if [ "$(id -u)" -eq 0 ]; then
  scripts/setup.sh
elif ! scripts/setup.sh 2>/dev/null; then
  sudo scripts/setup.sh
fi

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKT_FUZZ=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_seeds "${run[@]/#/fuzz_}"
"$build/fuzz-bin/fuzz_seeds" tests/support/captures_cc0.tsv "$build/seeds"

# A memory image is 64 KiB; a capture text 10 KiB; files of signals of
# thousands of lines up to 256 KiB, read in well under a second even here:
# an input that takes longer (a step that grows with the square of the
# lines) fails the run as a timeout.
declare -A maxLen=([memoryimage]=65536 [pulsetext]=12288 [convertcode]=16384 [signalfile]=262144 [linkrequest]=4096)
declare -A timeout=([memoryimage]=1200 [pulsetext]=1200 [convertcode]=1200 [signalfile]=10 [linkrequest]=1200)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
for t in "${run[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/seeds/$t"
  echo "fuzz: $t for ${seconds}s"
  (cd "$build" && "fuzz-bin/fuzz_$t" -max_total_time="$seconds" -max_len="${maxLen[$t]}" -timeout="${timeout[$t]}" \
      -print_final_stats=1 "$@" "corpus/$t" "seeds/$t")
done
