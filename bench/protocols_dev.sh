#!/usr/bin/env bash
# What learning recognises in the dev file of real captures, set beside the
# reference decoder's reading of each capture (decoded_dev.tsv), through the
# name and field mapping of tests/irshape/reference_names.tsv. Prints, per
# reference protocol (most captures first), the captures it reads, those we
# recognise as the same protocol and fields, as something else, or store raw
# (or could not learn), the totals and the targets, then the rows read as
# something else and the protocols of fewer than 20 captures still stored
# raw. Exit 1 when a target is missed. Run by hand after a build:
#   bench/protocols_dev.sh [--markdown] [build/bin] [path/to/irdata]
# --markdown prints the table as Markdown.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
markdown=0
args=()
for a in "$@"; do
  case "$a" in
    --markdown) markdown=1 ;;
    *) args+=("$a") ;;
  esac
done
bin="${args[0]:-$here/build/bin}"
data="${args[1]:-${KT_IRDATA_DIR:-$here/../shared/irdata}}"
mapping="$here/tests/irshape/reference_names.tsv"
[ -x "$bin/irtool" ] || { echo "no $bin/irtool: build first" >&2; exit 2; }
for f in raw_signals_dev.tsv decoded_dev.tsv; do
  [ -f "$data/$f" ] || { echo "no $f in $data: give the folder or set KT_IRDATA_DIR" >&2; exit 2; }
done

out="$(mktemp)"
trap 'rm -f "$out"' EXIT
"$bin/irtool" decode "$data/raw_signals_dev.tsv" > "$out"

python3 - "$out" "$data/decoded_dev.tsv" "$mapping" "$markdown" <<'PY'
import csv
import sys
from collections import Counter, defaultdict

ours_path, reference_path, mapping_path, markdown = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] == "1"
SMALL = 20  # protocols with fewer captures are listed, not held to a target


def rows(path):
    with open(path, newline="") as f:
        lines = [l for l in f if not l.startswith("#")]
    return list(csv.DictReader(lines, delimiter="\t", quoting=csv.QUOTE_NONE))


def parameters(text):
    p = {}
    for word in text.split():
        name, _, value = word.partition("=")
        p[name] = int(value)
    return p


def value(expr, p):
    """The expression's value; None when it names a parameter the reading lacks."""
    if expr.strip() == "*":
        return ANY
    try:
        return eval(expr, {"__builtins__": {}}, dict(p))
    except NameError:
        return None


ANY = object()  # a field of ours the reading does not carry


mapping = defaultdict(list)
for m in rows(mapping_path):
    mapping[m["reference"]].append(m)


def reading(name, params):
    """The (key, fields) of ours a reading may come out as; fields None: any."""
    out = []
    for m in mapping.get(name, []):
        p = dict(params)
        for assignment in filter(None, (a.strip() for a in m["defaults"].split(";"))):
            target, _, expr = assignment.partition("=")
            if target.strip() not in p:
                v = value(expr, p)
                if v is not None and v is not ANY:
                    p[target.strip()] = v
        if m["condition"] and not value(m["condition"], p):
            continue
        fields = None if m["fields"] == "*" else [value(e, p) for e in m["fields"].split(";")]
        out.append((m["key"], fields))
    return out


def same(what, candidates):
    key, _, rest = what.partition(":")
    values = [int(v, 16) for v in rest.split(":")] if rest else []
    for k, fields in candidates:
        if k != key:
            continue
        if fields is None:
            return True
        if len(fields) == len(values) and all(f is ANY or f == v for f, v in zip(fields, values)):
            return True
    return False


ours = rows(ours_path)
reference = rows(reference_path)
if len(ours) != len(reference):
    sys.exit(f"irtool decode gave {len(ours)} rows, the reference {len(reference)}")
table = defaultdict(Counter)
others, unmapped = [], set()
for o, r in zip(ours, reference):
    if o["id"] != r["id"]:
        sys.exit(f"rows out of step: {o['id']} against {r['id']}")
    name = r["protocol"]
    if name == "-":
        continue
    if name not in mapping:
        unmapped.add(name)
    what = o["what"]
    t = table[name]
    t["captures"] += 1
    if what == "-" or what.startswith("raw:"):
        t["raw"] += 1
    elif same(what, reading(name, parameters(r["parameters"]))):
        t["same"] += 1
    else:
        t["other"] += 1
        others.append((r["id"], f"{name} {r['parameters']}".strip(), what))

order = sorted(table, key=lambda n: (-table[n]["captures"], n))
total = Counter()
for n in order:
    total.update(table[n])


def pct(part, whole):
    return f"{100 * part / whole:.1f} %" if whole else "-"


header = ["protocol", "captures", "recognised same", "other", "raw"]
lines = [[n, table[n]["captures"], table[n]["same"], table[n]["other"], table[n]["raw"]] for n in order]
totals = ["total", total["captures"], total["same"], total["other"], total["raw"]]
if markdown:
    print("| " + " | ".join(header) + " |")
    print("|---|---:|---:|---:|---:|")
    for l in lines:
        print("| " + " | ".join(str(c) for c in l) + " |")
    print(f"| **{totals[0]}** | " + " | ".join(f"**{c}**" for c in totals[1:]) + " |")
else:
    width = max(len(n) for n in order + ["protocol"])
    fmt = f"{{:<{width}}}  {{:>8}}  {{:>15}}  {{:>5}}  {{:>5}}"
    print(fmt.format(*header))
    for l in lines:
        print(fmt.format(*l))
    print(fmt.format(*totals))
print()

n = total["captures"]
short = [(p, table[p]) for p in order if table[p]["captures"] >= SMALL and table[p]["same"] * 100 < table[p]["captures"] * 99]
checks = [
    ("recognised the same >= 85 % of the captures the reference decodes", total["same"] * 100 >= n * 85,
     f"{total['same']} of {n}, {pct(total['same'], n)}"),
    (f"each protocol of {SMALL} or more captures recognised the same >= 99 %", not short,
     ", ".join(f"{p} {pct(t['same'], t['captures'])}" for p, t in short) or "all"),
    ("recognised as something else <= 0.5 %", total["other"] * 1000 <= n * 5,
     f"{total['other']} of {n}, {pct(total['other'], n)}"),
]
ok = True
for name, passed, detail in checks:
    print(f"{'ok  ' if passed else 'MISS'} {name}: {detail}")
    ok = ok and passed
for name in sorted(unmapped):
    print(f"MISS no mapping for the reference's {name} (tests/irshape/reference_names.tsv)")
    ok = False

print()
print(f"recognised as something else ({len(others)}): id, reference, ours")
for row in others:
    print("  " + "\t".join(row))
print()
still_raw = [(p, table[p]) for p in order if table[p]["captures"] < SMALL and table[p]["raw"]]
print(f"protocols of fewer than {SMALL} captures still stored raw ({len(still_raw)}):")
for p, t in still_raw:
    print(f"  {p}: {t['raw']} of {t['captures']} raw")
sys.exit(0 if ok else 1)
PY
