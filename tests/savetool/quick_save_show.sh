#!/bin/sh
# quick_save_show.sh RUNNER SAVETOOL WORK SCENARIO: the game writes its quick save in a headless
# run, then lumen-save shows it; the date, the gold and the line must be the game's.
set -e
runner=$1 save=$2 work=$3 scenario=$4
rm -rf "$work"
mkdir -p "$work"
"$runner" --headless --seed 1 --chapter 1 --writable "$work/data" --scenario "$scenario"
"$save" show "$work/data/LumenQuick.dat" > "$work/quick.json"
python3 - "$work/quick.json" <<'PY'
import json, sys
shown = json.load(open(sys.argv[1], encoding="utf-8"))
record = shown["record"]
expected = {"chapter": 1, "textLine": 3, "year": 15, "month": 4, "day": 9, "weekday": 1, "gold": 750}
wrong = {k: record.get(k) for k, v in expected.items() if record.get(k) != v}
if shown["kind"] != "quick save" or record["property"][0][19] != 750 or wrong:
    sys.exit("lumen-save show: kind %r, property[0][19] %r, fields not as expected: %r"
             % (shown["kind"], record["property"][0][19], wrong))
print("quick save shown: chapter 1, line 3, 15/4/9, 750 gold")
PY
