#!/usr/bin/env bash
# Installs, builds and runs every test.
#   scripts/test.sh              the ordinary build in build/
#   scripts/test.sh --sanitize   the whole suite under AddressSanitizer and
#                                UndefinedBehaviorSanitizer, built in build-asan/
#   scripts/test.sh --tsan       the whole suite under ThreadSanitizer, built in
#                                build-tsan/; by hand only: Debian's Qt is not
#                                built for it, see scripts/sanitizers/tsan.supp
# Further arguments go to ctest (for example -R tst_linkstate).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
case "$mode" in
  --sanitize | --tsan) shift ;;
  *) mode= ;;
esac

if [ -z "$mode" ]; then
  scripts/build.sh
  exec ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
fi

if [ "$(id -u)" -eq 0 ]; then
  scripts/setup.sh
elif ! scripts/setup.sh 2>/dev/null; then
  sudo scripts/setup.sh
fi

here=$PWD/scripts/sanitizers
if [ "$mode" = --sanitize ]; then
  build=build-asan option=-DKT_SANITIZE=ON
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/lsan.supp:print_suppressions=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
else
  build=build-tsan option=-DKT_TSAN=ON
  export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$here/tsan.supp:halt_on_error=0:second_deadlock_stack=1:die_after_fork=0}
fi
# Little optimisation and line tables only: quicker to build, still readable reports.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
  "$option" >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
