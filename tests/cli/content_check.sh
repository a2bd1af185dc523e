#!/usr/bin/env bash
# crestline --check-content: the shipped content is clean (exit 0); broken
# content lists every problem at once, each with its file and JSON pointer
# (exit 1); a missing folder or an oversized file gives one message (exit 1).
set -euo pipefail
game="$1"; content="$2"; work="$3"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
rm -rf "$work"; mkdir -p "$work"

# run <folder> <expected exit status>: output in $work/out
run() {
    local status=0
    "$game" --check-content "$1" > "$work/out" 2> "$work/err" || status=$?
    [ "$status" -eq "$2" ] || { fail "--check-content $1: exit $status, expected $2"; cat "$work/out" "$work/err"; }
}
expect() { grep -qF -- "$1" "$work/out" || { fail "no line \"$1\" in:"; cat "$work/out"; }; }

run "$content" 0
expect "no problems found"

# Problems in several files and several entries of one file: all reported.
broken="$work/broken"
cp -r "$content" "$broken"
sed -i 's/"pointCount": [0-9]*/"pointCount": 0/' "$broken/config.json"
python3 - "$broken" <<'PY'
import json, sys
root = sys.argv[1]
def edit(name, change):
    with open(f"{root}/{name}") as f: data = json.load(f)
    change(data)
    with open(f"{root}/{name}", "w") as f: json.dump(data, f, indent=2)
def nations(n):
    n[0]["zoomLvl"] = "near"
    n[2]["unlockableContent"]["index"] = 999
edit("nations.json", nations)
edit("levels.json", lambda l: l["shortLevels"].append("Level_99"))
def level(l): l["finishX"] = "far"
edit("levels/level_03.json", level)
PY
printf '{"broken": ' > "$broken/levels/level_zz.json"
run "$broken" 1
expect "$broken/config.json: /randomGenerator/pointCount: expected an integer from 1 to"
expect "$broken/nations.json: /0/zoomLvl: expected a number"
expect "$broken/nations.json: /2/unlockableContent/index: expected the index of a"
expect "$broken/levels/level_03.json: /finishX: expected"
expect "$broken/levels/level_zz.json: byte "
expect "problems found in $broken"

# Every file reads but names a template the game does not build: the
# message points at each place that names it.
dangling="$work/dangling"
cp -r "$content" "$dangling"
sed -i 's/"checkpointPrefab": "[^"]*"/"checkpointPrefab": "NoSuchCheckpoint"/' "$dangling/catalogue.json"
run "$dangling" 1
expect "$dangling/catalogue.json: /templates/checkpointPrefab: expected the name of a template the game builds (none is named \"NoSuchCheckpoint\")"

# The folder itself is wrong: exactly one message.
run "$work/no-such-folder" 1
expect "$work/no-such-folder: expected a content folder (there is none)"
[ "$(wc -l < "$work/out")" -eq 2 ] || { fail "a missing folder gave more than one problem"; cat "$work/out"; }

big="$work/big"
cp -r "$content" "$big"
truncate -s 17M "$big/levels/level_01.json"
run "$big" 1
expect "$big/levels/level_01.json: expected a content file of at most 16 MiB, found 17825792 bytes"

if [ "$(id -u)" -ne 0 ]; then
    locked="$work/locked"
    cp -r "$content" "$locked"
    chmod 000 "$locked/levels"
    run "$locked" 1
    expect "expected a readable content folder"
    chmod 755 "$locked/levels"
fi

# The game itself refuses the oversized file at start-up (exit 1, no crash).
status=0
"$game" --headless --frames 10 --data-dir "$work/save" --content-dir "$big" > "$work/out" 2>&1 || status=$?
[ "$status" -eq 1 ] || { fail "start-up on an oversized level file: exit $status"; cat "$work/out"; }
[ "$failures" -eq 0 ]
