#!/usr/bin/env bash
# Broken content files stop the start with exit status 1 and one error that
# names the file and the JSON pointer of the bad value (never an abort).
set -euo pipefail
game="$1"; content="$2"; work="$3"
failures=0

# check <file> <sed expression> <expected text after "<file>: ">
check() {
    local file="$1" edit="$2" expected="$3" dir="$work/case" status=0
    rm -rf "$dir"
    mkdir -p "$dir"
    cp -r "$content" "$dir/data"
    sed -i "$edit" "$dir/data/$file"
    if cmp -s "$content/$file" "$dir/data/$file"; then
        echo "FAIL: the edit '$edit' did not change $file"; failures=$((failures + 1)); return
    fi
    "$game" --headless --frames 30 --data-dir "$dir/save" --content-dir "$dir/data" > "$dir/out" 2>&1 || status=$?
    local want="$dir/data/$file: $expected"
    if [ "$status" -ne 1 ]; then
        echo "FAIL: $file ($edit): exit status $status, expected 1"; failures=$((failures + 1))
    elif ! grep -qF "The game's content cannot be loaded: $want" "$dir/out"; then
        echo "FAIL: $file ($edit): no error \"$want\" in:"; cat "$dir/out"; failures=$((failures + 1))
    else
        echo "ok: $file: $expected"
    fi
}

check config.json 's/"randomVariationScale": [0-9.]*/"randomVariationScale": -5e433/' \
    '/game/randomVariationScale: expected a number within the range of a double'
check config.json 's/"pointCount": [0-9]*/"pointCount": 0/' \
    '/randomGenerator/pointCount: expected an integer from 1 to'
check config.json 's/"carUpgradeCount": [0-9]*/"carUpgradeCount": 0/' \
    '/game/carUpgradeCount: expected an integer from 1 to'
check sounds/sounds.json '1s/^\[/[{"name": "Click", "file": "click.wav", "loop": false},/' \
    '/1/name: expected a sound name used once ("Click" is already the name of /0)'
[ "$failures" -eq 0 ]
