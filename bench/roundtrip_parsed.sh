#!/usr/bin/env bash
# Learn-then-emit round trip of every parsed code of the dev file, through an
# .ir signal file made from it at run time: each code is rendered by the
# codec, learned and emitted, and must come back as the same protocol and
# fields. Prints the count per protocol and the blocks it could not render.
# Run by hand after a build:
#   bench/roundtrip_parsed.sh [build/bin] [path/to/parsed_signals_dev.tsv]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$here/build/bin}"
data="${2:-${KT_IRDATA_DIR:-$here/../shared/irdata}/parsed_signals_dev.tsv}"
[ -x "$bin/irtool" ] || { echo "no $bin/irtool: build first" >&2; exit 2; }
[ -f "$data" ] || { echo "no development captures at $data: give the file or set KT_IRDATA_DIR" >&2; exit 2; }

dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
python3 - "$data" > "$dir/parsed.ir" <<'PY'
import csv, sys
print("Filetype: IR signals file\nVersion: 1")
with open(sys.argv[1], newline="") as f:
    for row in csv.DictReader(f, delimiter="\t"):
        print(f"#\nname: {row['id']}\ntype: parsed\nprotocol: {row['protocol']}\n"
              f"address: {row['address']}\ncommand: {row['command']}")
PY
"$bin/irtool" roundtrip "$dir/parsed.ir" > "$dir/out" || true
grep '^FAIL' "$dir/out" | head -20 || true
echo "not rendered, per protocol:"
grep '^SKIP' "$dir/out" | sed -n "s/.*protocol '\([^']*\)'.*/\1/p" | sort | uniq -c || true
grep '^roundtrip:' "$dir/out"
