#!/usr/bin/env bash
# Fails when a C++ source file of the repository is not in the style that
# .clang-format states, and names each such file. Files the build generates
# live in build folders, outside the repository's tracked files.
#   checkstyle.sh         check
#   checkstyle.sh --fix   rewrite the files that are off
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
# One run over every file; each place out of style is reported as
# "FILE:LINE:COL: error: code should be clang-formatted".
if ! report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  off=$(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
  echo "checkstyle: files not in the style of .clang-format (scripts/checkstyle.sh --fix mends them):" >&2
  printf '  %s\n' $off >&2
  [ -n "$off" ] || printf '%s\n' "$report" >&2
  exit 1
fi
echo "checkstyle: ${#files[@]} files in style"
