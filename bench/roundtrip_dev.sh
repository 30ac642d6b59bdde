#!/usr/bin/env bash
# Learn-then-emit round trip over the whole dev file of real captures, with
# the targets it must meet. Run by hand after a build:
#   bench/roundtrip_dev.sh [build/bin] [path/to/raw_signals_dev.tsv]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$here/build/bin}"
data="${2:-${KT_IRDATA_DIR:-$here/../shared/irdata}/raw_signals_dev.tsv}"
[ -x "$bin/irtool" ] || { echo "no $bin/irtool: build first" >&2; exit 2; }
[ -f "$data" ] || { echo "no development captures at $data: give the file or set KT_IRDATA_DIR" >&2; exit 2; }

out="$(mktemp)"
trap 'rm -f "$out"' EXIT
# One core: the time that counts is the CPU time of the one process.
start=$(date +%s.%N)
/usr/bin/time -f "%U %S" -o "$out.time" taskset -c 0 "$bin/irtool" roundtrip "$data" > "$out"
# The same captures again, each stored code learned from a second capture.
"$bin/irtool" roundtrip --twice "$data" | grep '^roundtrip:' > "$out.twice"
end=$(date +%s.%N)
read -r user sys < "$out.time"
rm -f "$out.time"
grep -E '^(FAIL|source)' "$out" | head -40 || true
summary="$(grep '^roundtrip:' "$out")"
twice="$(cat "$out.twice")"
rm -f "$out.twice"
echo "$summary"
echo "$twice"
# A stored code gives back every duration of its captured part (what the
# receiver kept of the signal); a count apart is a loss on the way back.
short="$(sed -nE 's/^FAIL ([^:]+): no match: ([0-9]+) durations emitted, ([0-9]+) captured$/\1 (\2 of \3)/p' "$out")"

python3 - "$summary" "$user" "$sys" "$start" "$end" "$twice" "$short" <<'PY'
import sys
short = [line for line in sys.argv[7].split("\n") if line]
words = sys.argv[1].split()
t = sys.argv[6].split()
tw = {t[i]: t[i + 1] for i in range(1, len(t) - 1, 2)}
same = float(tw.get("same-twice-share", "0%").rstrip("%"))
v = {words[i]: words[i + 1] for i in range(1, len(words) - 1, 2)}
cpu = float(sys.argv[2]) + float(sys.argv[3])
wall = float(sys.argv[5]) - float(sys.argv[4])
learned, fit_learned = int(v["learned"]), float(v["fit-learned"].rstrip("%"))
matched, labelled, agree = int(v["matched"]), int(v["labelled"]), int(v["agree"])
ratio = float(v["bytes-per-duration"]) / 2
checks = [
    ("learned of the captures that fit >= 99.5 %", fit_learned >= 99.5, f"{fit_learned:.2f} %"),
    ("matched >= 99.9 % of learned", matched * 1000 >= learned * 999, f"{matched} of {learned}"),
    ("identical stored code on a second capture >= 99 %", same >= 99.0, f"{same:.2f} %"),
    ("agree >= 99.5 % of labelled", agree * 1000 >= labelled * 995, f"{100 * agree / max(labelled, 1):.2f} %"),
    ("stored bytes <= 25 % of 2 bytes per duration", ratio <= 0.25, f"{100 * ratio:.1f} %"),
    ("bytes per duration no worse than 0.365", float(v["bytes-per-duration"]) <= 0.365, v["bytes-per-duration"]),
    ("whole file under 2 s of one core", cpu < 2.0, f"{cpu:.2f} s CPU, {wall:.2f} s wall"),
    ("every capture back with as many durations as its captured part", not short,
     "all" if not short else f"{len(short)} short: " + ", ".join(short)),
]
ok = True
for name, passed, value in checks:
    print(f"{'ok  ' if passed else 'MISS'} {name}: {value}")
    ok = ok and passed
sys.exit(0 if ok else 1)
PY
